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

// The behaviour of the class a step means, in scene order (the objects kept across loads
// included): the one running (enabled, on an active object), else the first one not destroyed.
// A scene with one manager per chapter has them all, only the chapter played active; a manager
// that starts disabled is still reached while it is the only one. Two running fail the step,
// naming both, as a tap on two matching controls does: the step would otherwise act on
// whichever comes first and pass for the wrong reason.
engine::Behaviour& liveBehaviour(const engine::Engine& engine, const engine::ClassInfo& info);

// A PATH of a step: "/Canvas/Menu/StartButton", searched in the loaded scene and among the
// objects kept across loads, or "@Class.field" / "@Class.field[i]", the object that setting of
// the first live behaviour of that class refers to.
engine::SceneObject& findObject(const engine::Engine& engine, std::string_view path);

// The first active object tagged "Player", in scene order; empty when there is none.
engine::SceneObject* findPlayer(const engine::Engine& engine);

}  // namespace gravelight
