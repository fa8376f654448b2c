#include "platform/anim/Tween.h"

#include "platform/anim/AnimationSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// Frame times add up in floating point; a tween whose time is within this of its end is done,
// so 60 frames of 1/60 s finish a one-second tween in the 60th frame.
constexpr double kTimeSlack = 1e-6;

// The turn from `from` to `to` degrees the short way round, in -180..180.
float shortestTurn(float from, float to) {
    float turn = std::fmod(to - from, 360.f);
    if (turn > 180.f) turn -= 360.f;
    if (turn < -180.f) turn += 360.f;
    return turn;
}

// The linear progress of a tween `local` seconds after its delay; `finished` when a tween that
// plays once has reached its end.
float loopProgress(const TweenSettings& tween, double local, bool& finished) {
    finished = false;
    if (tween.duration <= 0.f || tween.loop == TweenLoop::Once) {
        finished = tween.duration <= 0.f || local + kTimeSlack >= tween.duration;
        return finished ? 1.f : static_cast<float>(local / tween.duration);
    }
    const double cycles = local / tween.duration;
    const double whole = std::floor(cycles);
    const float part = static_cast<float>(cycles - whole);
    if (tween.loop == TweenLoop::PingPong && static_cast<long long>(whole) % 2 == 1)
        return 1.f - part;
    return part;
}

}  // namespace

void TweenSettings::reflect(StructReflector<TweenSettings>& r) {
    r.field("id", &TweenSettings::id)
        .field("kind", &TweenSettings::kind)
        .field("mode", &TweenSettings::mode)
        .field("value", &TweenSettings::value)
        .field("alpha", &TweenSettings::alpha)
        .field("duration", &TweenSettings::duration)
        .field("delay", &TweenSettings::delay)
        .field("ease", &TweenSettings::ease)
        .field("loop", &TweenSettings::loop)
        .field("playOnEnable", &TweenSettings::playOnEnable)
        .field("ignoreTimeScale", &TweenSettings::ignoreTimeScale);
}

void Tween::play() {
    for (std::size_t i = 0; i < tweens_.size(); ++i)
        startRun(i);
}

void Tween::play(std::string_view id) {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].id == id) startRun(i);
    }
}

void Tween::stop() {
    for (Run& run : runs_)
        run.playing = false;
}

bool Tween::isPlaying() const {
    return std::any_of(runs_.begin(), runs_.end(), [](const Run& run) { return run.playing; });
}

bool Tween::isPlaying(std::string_view id) const {
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].playing && tweens_[i].id == id) return true;
    }
    return false;
}

void Tween::setTweens(std::vector<TweenSettings> tweens) {
    tweens_ = std::move(tweens);
    runs_.assign(tweens_.size(), Run{});
}

void Tween::onEnable() {
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].playOnEnable) startRun(i);
    }
}

void Tween::advanceAll() {
    for (std::size_t i = 0; i < runs_.size(); ++i)
        advance(i);
}

void Tween::startRun(std::size_t index) {
    // The scene fills the tweens without going through setTweens.
    if (runs_.size() != tweens_.size()) runs_.resize(tweens_.size());
    runs_[index] = Run{.playing = true, .playedInFrame = Time::frameCount()};
    AnimationSystem::current().add(*this);
    if (tweens_[index].delay <= 0.f) begin(index);
}

void Tween::advance(std::size_t index) {
    Run& run = runs_[index];
    // The frame a tween is played in does not move it, wherever its behaviour sits in the
    // frame's order: every tween moves first in the frame after.
    if (!run.playing || run.playedInFrame == Time::frameCount()) return;
    const TweenSettings& tween = tweens_[index];
    run.elapsed += tween.ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (!run.begun) {
        if (run.elapsed + kTimeSlack < tween.delay) return;
        begin(index);
        if (!run.playing) return;
    }
    bool finished = false;
    const float progress = loopProgress(tween, run.elapsed - tween.delay, finished);
    apply(index, progress);
    if (finished) run.playing = false;
}

void Tween::begin(std::size_t index) {
    Run& run = runs_[index];
    const TweenSettings& tween = tweens_[index];
    run.begun = true;
    run.from = currentValue(tween);
    const glm::vec3 target = tween.kind == TweenKind::Fade ? glm::vec3(tween.alpha) : tween.value;
    if (tween.mode == TweenMode::By) {
        run.to = run.from + target;
    } else if (tween.kind == TweenKind::Rotate) {
        for (int axis = 0; axis < 3; ++axis)
            run.to[axis] = run.from[axis] + shortestTurn(run.from[axis], target[axis]);
    } else {
        run.to = target;
    }
    // A tween without duration lands on its value as soon as its delay is over.
    if (tween.duration <= 0.f) {
        apply(index, 1.f);
        run.playing = false;
    }
}

void Tween::apply(std::size_t index, float progress) {
    const Run& run = runs_[index];
    const TweenSettings& tween = tweens_[index];
    const float eased = applyEase(tween.ease, progress);
    glm::vec3 value = run.from + (run.to - run.from) * eased;
    // A move or scale by an offset leaves the axes it does not change to other tweens, so a
    // door can swing out on one tween while another lifts it. Rotations and fades always set
    // their whole value: of two playing at once on one object, the later in the list wins.
    if (tween.mode == TweenMode::By &&
        (tween.kind == TweenKind::Move || tween.kind == TweenKind::Scale)) {
        const glm::vec3 current = currentValue(tween);
        for (int axis = 0; axis < 3; ++axis) {
            if (tween.value[axis] == 0.f) value[axis] = current[axis];
        }
    }
    setValue(tween, value);
}

// A UI element moves by its anchored position; everything else by its local transform.
glm::vec3 Tween::currentValue(const TweenSettings& tween) const {
    switch (tween.kind) {
        case TweenKind::Move:
            if (const auto* rect = getComponent<RectTransform>())
                return glm::vec3(rect->anchoredPosition, 0.f);
            return transform().localPosition();
        case TweenKind::Rotate:
            return transform().localEulerAngles();
        case TweenKind::Scale:
            return transform().localScale();
        case TweenKind::Fade:
            if (const auto* graphic = getComponent<Graphic>()) return glm::vec3(graphic->color.a);
            return glm::vec3(1.f);
    }
    return glm::vec3(0.f);
}

void Tween::setValue(const TweenSettings& tween, const glm::vec3& value) {
    switch (tween.kind) {
        case TweenKind::Move:
            if (auto* rect = getComponent<RectTransform>()) {
                rect->anchoredPosition = glm::vec2(value);
            } else {
                transform().setLocalPosition(value);
            }
            return;
        case TweenKind::Rotate:
            transform().setLocalEulerAngles(value);
            return;
        case TweenKind::Scale:
            transform().setLocalScale(value);
            return;
        case TweenKind::Fade:
            // The image and the text of a control fade together.
            for (Graphic* graphic : object().getComponents<Graphic>())
                graphic->color.a = std::clamp(value.x, 0.f, 1.f);
            return;
    }
}

void Tween::reflect(Reflector<Tween>& r) {
    r.field("tweens", &Tween::tweens_).op("Play", &Tween::Play).op("PlayById", &Tween::PlayById);
}

REGISTER_BEHAVIOUR(Tween);

}  // namespace engine
