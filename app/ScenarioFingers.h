#pragma once

#include <map>
#include <string>

#include <glm/vec2.hpp>

namespace gravelight {

// The fingers a scenario has on the screen, one per pressed control (by the PATH the step wrote,
// so a release names the control as its press did), fed to the input system as
// touches (so the touch list and the UI see them, as they see a player's). Each press takes the
// lowest finger id not in use, so a held joystick and a tapped button are two fingers.
class ScenarioFingers {
public:
    // Fails with "already pressed: PATH" when that control is held already.
    void down(const std::string& path, glm::vec2 position);
    // Fail with "not pressed: PATH" when no finger holds that control.
    void move(const std::string& path, glm::vec2 position);
    void up(const std::string& path);

    bool isDown(const std::string& path) const { return fingers_.count(path) != 0; }

private:
    struct Finger {
        int id = 0;
        glm::vec2 position{0.f};
    };

    Finger& held(const std::string& path);
    bool isInUse(int id) const;
    int freeId() const;

    std::map<std::string, Finger> fingers_;  // by the path of the control pressed
};

}  // namespace gravelight
