#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

namespace engine {

// The frame, written once. A frame runs these phases in this order, each phase being the System
// hook of that name (input, fixedStep, update, animate, playAudio, render); the behaviours' own
// hooks (start, fixedUpdate, update, lateUpdate) sit between them as the comments say.
//
//   Input      the input fed since the last frame is taken in, then the UI's pointer events are
//              delivered: every tap's action runs here, inside the frame; then the web requests
//              and the ads SDK report what finished since the last frame, at the frame boundary
//              (then the start hook of every behaviour enabled since the last pass)
//   FixedStep  each fixed step, after the behaviours' fixedUpdate: physics, then trigger volumes
//              (then every behaviour's update)
//   Update     after the behaviours' update: the enemies' AI
//              (then timed sequences, scheduled operations, delayed destroys, then lateUpdate)
//   Animation  after the late updates: the tweens and the animators' clips (AnimationSystem)
//   Audio      the frame's sound
//   Render     drawing, last; then a requested scene load
//
// Within a phase systems run in SystemOrder, however late each was added: physics joins with the
// first collider, the renderer with the window, and each still runs in its declared place.
enum class SystemOrder : std::uint8_t {
    Input,
    Ui,
    Net,
    Ads,
    Physics,
    EnemyAi,
    Animation,
    Audio,
    Renderer,
};

// A platform subsystem driven by the frame loop. Each declares its place as a static member,
// `static constexpr SystemOrder order = ...;`, and overrides the hooks of the phases it runs in.
class System {
public:
    virtual ~System() = default;
    virtual void input() {}
    virtual void fixedStep() {}
    virtual void update() {}
    virtual void animate() {}
    virtual void playAudio() {}
    virtual void render() {}
    virtual void sceneLoaded() {}  // after a new scene's objects were created
};

template <class S>
concept OrderedSystem = std::is_base_of_v<System, S> && requires {
    { S::order } -> std::convertible_to<SystemOrder>;
};

}  // namespace engine
