#pragma once

#include <array>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Registry.h"

// Mouse look: turns its object by the mouse movement added up over the run, averaged over the
// last frames so the view glides, and clamped, about one or both axes.
class SmoothMouse : public engine::Behaviour {
public:
    enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15.f;
    float sensitivityY = 15.f;
    float minimumX = -360.f;
    float maximumX = 360.f;
    float minimumY = -60.f;
    float maximumY = 60.f;
    float frameCounter = 20.f;  // the history is trimmed once it is this long

    void start() override;
    void update() override;

    // The angle's remainder of a whole turn, keeping its sign, clamped to min..max.
    static float ClampAngle(float angle, float min, float max);

    static void reflect(engine::Reflector<SmoothMouse>& r);

private:
    float smoothed(float& rotation, std::vector<float>& history, float mouse, float sensitivity,
                   float min, float max) const;

    // The added-up angles are never clamped: a mouse moved past a limit must come back as far
    // before the view leaves it.
    float rotationX = 0.f;
    float rotationY = 0.f;
    std::vector<float> rotArrayX;
    std::vector<float> rotArrayY;
    float rotAverageX = 0.f;
    float rotAverageY = 0.f;
    glm::quat originalRotation{1.f, 0.f, 0.f, 0.f};
};

template <>
struct engine::EnumNames<SmoothMouse::RotationAxes> {
    static constexpr std::array<std::pair<const char*, SmoothMouse::RotationAxes>, 3> names{{
        {"MouseXAndY", SmoothMouse::RotationAxes::MouseXAndY},
        {"MouseX", SmoothMouse::RotationAxes::MouseX},
        {"MouseY", SmoothMouse::RotationAxes::MouseY},
    }};
};
