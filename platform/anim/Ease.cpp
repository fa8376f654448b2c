/*
 * Bends linear progress into curved progress. applyEase settles both ends itself and passes only
 * what lies strictly between them to the formulas in eased, which may therefore miss 0 or 1
 * slightly. No state is kept between calls.
 */
#include "platform/anim/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The overshoot of the Back curves: about 10 % past the end.
constexpr float kBack = 1.70158f;

float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float eased(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InBack:
            // Dips below 0 first, to about -0.064 at t = 0.25, so callers must accept results
            // outside 0..1.
            return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1.f + (kBack + 1.f) * std::pow(t - 1.f, 3.f) + kBack * std::pow(t - 1.f, 2.f);
        // Each half covers half the range, and the two meet at 0.5.
        case Ease::InOutBack: {
            constexpr float c = kBack * 1.525f;
            return t < 0.5f
                       ? std::pow(2.f * t, 2.f) * ((c + 1.f) * 2.f * t - c) / 2.f
                       : (std::pow(2.f * t - 2.f, 2.f) * ((c + 1.f) * (t * 2.f - 2.f) + c) + 2.f) /
                             2.f;
        }
        // At t = 1 this formula gives about 1.0005, which the exact end in applyEase hides.
        case Ease::OutElastic:
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPi / 3.f)) +
                   1.f;
        case Ease::OutBounce:
            return outBounce(t);
    }
    // Reached only by a value that names no curve, which then runs linearly.
    return t;
}

}  // namespace

float applyEase(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween sits exactly on its value.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return eased(ease, t);
}

}  // namespace engine
