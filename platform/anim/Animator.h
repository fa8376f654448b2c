#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/Registry.h"

namespace engine {

// An animation controller's parameters: named bools and triggers that the game writes and the
// animation (drawn by the window frontend) reads. A name is created by its first write; reading
// a name never written gives false. A trigger stays set until the animation consumes it
// (consumeTrigger) or the game resets it. Parameters keep their values while the component is
// disabled; a disabled controller only stops animating.
class Animator : public Behaviour {
public:
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getTrigger(std::string_view name) const;
    // Takes a set trigger, as a transition does; false when it was not set.
    bool consumeTrigger(std::string_view name);
    // How many times the trigger was set since the controller was made: a trigger set twice in
    // a frame reads the same as once, the count tells them apart.
    int triggerCount(std::string_view name) const;

    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

    static void reflect(Reflector<Animator>& r);

private:
    struct Trigger {
        bool set = false;
        int count = 0;
    };

    // The animation the frontend plays; a name of scene content.
    std::string controller_;

    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, Trigger, std::less<>> triggers_;
};

}  // namespace engine
