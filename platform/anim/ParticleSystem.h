#pragma once

#include "platform/core/Color.h"
#include "platform/core/Registry.h"

namespace engine {

// A burst or stream of particles (a muzzle flash, dust, fire). Runs on game time: it stands still
// while the game is paused. A system that does not loop stops being played `duration` seconds
// after play(); a looping one plays until stop(). With playOnAwake it plays each time it becomes
// enabled; disabling it or deactivating its object stops it.
//
// How the particles look is for the renderer alone: each is a billboard of `color` and `size`
// that flies out of the object's forward cone at `speed` for `particleLifetime` seconds; `rate` a
// second stream out while it plays, and `burst` more leave at once when it starts (a muzzle flash,
// the dust of an impact). `gravity` pulls them down as they fly (drops of blood), `growth` is
// their size at the end of their life as a multiple of `size` (a puff of dust spreading), and an
// `additive` system glows, adding its light to what is behind it (a flash, a flame), where one
// that is not lays its colour over it, so dark particles show dark.
class ParticleSystem final : public Behaviour {
public:
    Color color = Color::white();
    float size = 0.1f;              // world units
    float speed = 1.f;              // world units a second
    float particleLifetime = 0.5f;  // seconds
    float rate = 20.f;              // particles a second
    int burst = 0;                  // particles at the start
    float spread = 0.5f;            // of the cone, 0 a straight line, 1 a half sphere
    float gravity = 0.f;            // world units a second squared, downward
    float growth = 1.f;             // the size at the end of a particle's life, times `size`
    bool additive = true;

    // Plays from the start, also when it is playing already.
    void play();
    void stop();
    bool isPlaying() const;
    // How many times play() started it.
    int playCount() const { return playCount_; }

    float duration() const { return duration_; }
    bool loop() const { return loop_; }
    // Game time at the last play(), for the renderer's particles.
    double startedAt() const { return startedAt_; }
    void setLoop(bool loop) { loop_ = loop; }

    void onEnable() override;
    void onDisable() override;

    static void reflect(Reflector<ParticleSystem>& r);

private:
    float duration_ = 1.f;
    bool loop_ = false;
    bool playOnAwake_ = false;

    bool playing_ = false;
    double startedAt_ = 0.0;  // game time
    int playCount_ = 0;
};

}  // namespace engine
