#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/anim/Ease.h"
#include "platform/core/Registry.h"

namespace engine {

enum class TweenKind { Move, Rotate, Scale, Fade };
// By: the value is an offset from where the object is when the tween begins. To: the end value.
enum class TweenMode { By, To };
// Once: ends at its value. Restart: begins again from the same start. PingPong: back and forth.
enum class TweenLoop { Once, Restart, PingPong };

template <>
struct EnumNames<TweenKind> {
    static constexpr std::array<std::pair<const char*, TweenKind>, 4> names{{
        {"Move", TweenKind::Move},
        {"Rotate", TweenKind::Rotate},
        {"Scale", TweenKind::Scale},
        {"Fade", TweenKind::Fade},
    }};
};
template <>
struct EnumNames<TweenMode> {
    static constexpr std::array<std::pair<const char*, TweenMode>, 2> names{{
        {"By", TweenMode::By},
        {"To", TweenMode::To},
    }};
};
template <>
struct EnumNames<TweenLoop> {
    static constexpr std::array<std::pair<const char*, TweenLoop>, 3> names{{
        {"Once", TweenLoop::Once},
        {"Restart", TweenLoop::Restart},
        {"PingPong", TweenLoop::PingPong},
    }};
};

// One tween as a scene configures it:
//   {"id": "Move", "kind": "Move", "mode": "By", "value": [0, -1.2, 0],
//    "duration": 0.8, "delay": 0.2, "ease": "OutQuad"}
// Move, Rotate and Scale act on the object's local position, Euler angles (degrees) and scale
// and use `value`; Fade acts on the alpha of the Image and the Text on the object and uses
// `alpha`.
struct TweenSettings {
    std::string id;
    TweenKind kind = TweenKind::Move;
    TweenMode mode = TweenMode::By;
    glm::vec3 value{0.f};
    float alpha = 1.f;
    float duration = 1.f;
    float delay = 0.f;
    Ease ease = Ease::Linear;
    TweenLoop loop = TweenLoop::Once;
    bool playOnEnable = false;
    // Tweens run on game time and stand still while the game is paused; a tween of a menu shown
    // over a paused game sets this to run on real time.
    bool ignoreTimeScale = false;

    static void reflect(StructReflector<TweenSettings>& r);
};

// The tween animation component: the tweens configured on an object (a door leaf swinging, the
// bucket rising, the rate button pulsing), played all together or those of one id. A tween
// takes its start value when its delay has passed and is advanced in every frame after the
// one it was played in; a tween played again starts over from where the object is then. Tweens
// hold still while the object is inactive. They move in the frame's animation phase
// (AnimationSystem), after the late updates. A move or scale by an offset changes only the axes
// its offset names, so tweens on different axes play together.
class Tween : public Behaviour {
public:
    void play();
    void play(std::string_view id);
    void stop();
    bool isPlaying() const;
    bool isPlaying(std::string_view id) const;

    const std::vector<TweenSettings>& tweens() const { return tweens_; }
    // For code that builds an object without a scene file (tests, tools).
    void setTweens(std::vector<TweenSettings> tweens);

    void onEnable() override;
    // One frame's step of every playing tween: the animation phase's call.
    void advanceAll();

    // Scene-event forms of play() and play(id).
    void Play() { play(); }
    void PlayById(std::string id) { play(id); }

    static void reflect(Reflector<Tween>& r);

private:
    struct Run {
        bool playing = false;
        bool begun = false;  // the delay is over and the start value is taken
        std::uint64_t playedInFrame = 0;
        double elapsed = 0.0;
        glm::vec3 from{0.f};
        glm::vec3 to{0.f};
    };

    void startRun(std::size_t index);
    void advance(std::size_t index);
    void begin(std::size_t index);
    void apply(std::size_t index, float progress);
    glm::vec3 currentValue(const TweenSettings& tween) const;
    void setValue(const TweenSettings& tween, const glm::vec3& value);

    std::vector<TweenSettings> tweens_;
    std::vector<Run> runs_;
};

}  // namespace engine
