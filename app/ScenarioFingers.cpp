/*
 * Keeps one map entry per held control path and forwards its press, moves and release to the
 * current input system as touches, the entry tying the path to its touch id and last position.
 */
#include "app/ScenarioFingers.h"

#include <algorithm>

#include "app/ScenarioFailure.h"
#include "platform/input/InputSystem.h"

namespace gravelight {

bool ScenarioFingers::isInUse(int id) const {
    return std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& entry) { return entry.second.id == id; });
}

int ScenarioFingers::freeId() const {
    int id = 0;
    // Ids come back into use after a release: with 0 and 2 held, the next press takes 1.
    while (isInUse(id))
        ++id;
    return id;
}

ScenarioFingers::Finger& ScenarioFingers::held(const std::string& path) {
    auto found = fingers_.find(path);
    if (found == fingers_.end()) fail("not pressed: " + path);
    return found->second;
}

void ScenarioFingers::down(const std::string& path, glm::vec2 position) {
    if (isDown(path)) fail("already pressed: " + path);
    const Finger finger{freeId(), position};
    fingers_[path] = finger;
    engine::InputSystem::current().touchDown(finger.id, position);
}

void ScenarioFingers::move(const std::string& path, glm::vec2 position) {
    Finger& finger = held(path);
    finger.position = position;
    engine::InputSystem::current().touchMove(finger.id, position);
}

void ScenarioFingers::up(const std::string& path) {
    // A copy, because the erase ends the entry while touchUp still needs its id and last position.
    const Finger finger = held(path);
    fingers_.erase(path);
    engine::InputSystem::current().touchUp(finger.id, finger.position);
}

}  // namespace gravelight
