#pragma once

#include <array>
#include <utility>

#include "platform/core/FieldCodec.h"

namespace engine {

// Easing curves by name, for tweens. Each maps 0 to 0 and 1 to 1; the Back and Elastic curves
// overshoot on the way.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    OutBounce,
};

// The eased progress for a linear progress t in 0..1.
float applyEase(Ease ease, float t);

template <>
struct EnumNames<Ease> {
    static constexpr std::array<std::pair<const char*, Ease>, 15> names{{
        {"Linear", Ease::Linear},
        {"InQuad", Ease::InQuad},
        {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad},
        {"InCubic", Ease::InCubic},
        {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic},
        {"InSine", Ease::InSine},
        {"OutSine", Ease::OutSine},
        {"InOutSine", Ease::InOutSine},
        {"InBack", Ease::InBack},
        {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack},
        {"OutElastic", Ease::OutElastic},
        {"OutBounce", Ease::OutBounce},
    }};
};

}  // namespace engine
