#pragma once

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace firstPerson {

// The player's motions move a fraction of the way to their targets each frame. The fraction is
// clamped to 0..1, so a long frame lands on the target instead of overshooting it.
inline float ease(float from, float to, float fraction) {
    return from + (to - from) * std::clamp(fraction, 0.f, 1.f);
}

inline glm::vec3 ease(const glm::vec3& from, const glm::vec3& to, float fraction) {
    return from + (to - from) * std::clamp(fraction, 0.f, 1.f);
}

// Normalised linear interpolation the short way round: cheap, and for the small turns of a
// frame indistinguishable from a spherical one.
inline glm::quat easeRotation(const glm::quat& from, glm::quat to, float fraction) {
    const float t = std::clamp(fraction, 0.f, 1.f);
    if (glm::dot(from, to) < 0.f) to = -to;
    return glm::normalize(from * (1.f - t) + to * t);
}

// Far enough from `home` to be worth easing back: a pose within a hundred-thousandth of a unit
// is left where it is.
inline bool awayFrom(const glm::vec3& position, const glm::vec3& home) {
    const glm::vec3 offset = position - home;
    return glm::dot(offset, offset) >= 1e-10f;
}

// How fast the player goes over the ground, leaving out the rise and the fall.
inline float horizontalSpeed(const glm::vec3& velocity) {
    return glm::length(glm::vec3(velocity.x, 0.f, velocity.z));
}

// One sample of a walking bob at game time `time`: a half-frequency cosine sideways and a sine
// upward, each eased in from zero by `fraction` so a high frame rate gives a gentler sample.
inline glm::vec3 bobOffset(double time, float frequency, float sideways, float upward,
                           float fraction) {
    const double phase = time * static_cast<double>(frequency);
    return {ease(0.f, static_cast<float>(std::cos(phase / 2.0)) * sideways, fraction),
            ease(0.f, static_cast<float>(std::sin(phase)) * upward, fraction), 0.f};
}

}  // namespace firstPerson
