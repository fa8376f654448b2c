#include "platform/anim/Animator.h"

namespace engine {

void Animator::setBool(std::string_view name, bool value) {
    auto found = bools_.find(name);
    if (found == bools_.end()) {
        bools_.emplace(std::string(name), value);
    } else {
        found->second = value;
    }
}

bool Animator::getBool(std::string_view name) const {
    auto found = bools_.find(name);
    return found != bools_.end() && found->second;
}

void Animator::setTrigger(std::string_view name) {
    auto found = triggers_.find(name);
    if (found == triggers_.end()) found = triggers_.emplace(std::string(name), Trigger{}).first;
    found->second.set = true;
    ++found->second.count;
}

void Animator::resetTrigger(std::string_view name) {
    auto found = triggers_.find(name);
    if (found != triggers_.end()) found->second.set = false;
}

bool Animator::getTrigger(std::string_view name) const {
    auto found = triggers_.find(name);
    return found != triggers_.end() && found->second.set;
}

bool Animator::consumeTrigger(std::string_view name) {
    const bool wasSet = getTrigger(name);
    resetTrigger(name);
    return wasSet;
}

int Animator::triggerCount(std::string_view name) const {
    auto found = triggers_.find(name);
    return found == triggers_.end() ? 0 : found->second.count;
}

void Animator::reflect(Reflector<Animator>& r) {
    r.field("controller", &Animator::controller_);
}

REGISTER_BEHAVIOUR(Animator);

}  // namespace engine
