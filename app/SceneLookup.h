#pragma once

#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace gravelight {

// How scenario steps name what they act on. Each lookup fails the step when there is nothing
// to find.

// "Class.member" of a step (`call MenuManager.LevelSelection`, `expect field ... Timer.seconds`).
struct ClassMember {
    const engine::ClassInfo* info = nullptr;
    std::string member;
};
ClassMember classMember(std::string_view text);

// The first behaviour of the class that is not destroyed, in scene order (the loaded scene and
// the objects kept across loads), on an active object or not: the one a scene-configured event
// bound to that class would reach.
engine::Behaviour& firstLiveBehaviour(const engine::Engine& engine, const engine::ClassInfo& info);

// A PATH of a step: "/Canvas/Menu/StartButton", searched in the loaded scene and among the
// objects kept across loads, or "@Class.field" / "@Class.field[i]", the object that setting of
// the first live behaviour of that class refers to.
engine::SceneObject& findObject(const engine::Engine& engine, std::string_view path);

}  // namespace gravelight
