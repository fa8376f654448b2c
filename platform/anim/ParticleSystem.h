#pragma once

#include "platform/core/Registry.h"

namespace engine {

// A burst or stream of particles (a muzzle flash, dust, fire). Runs on game time: it stands still
// while the game is paused. A system that does not loop stops being played `duration` seconds
// after play(); a looping one plays until stop(). With playOnAwake it plays each time it becomes
// enabled; disabling it or deactivating its object stops it.
class ParticleSystem : public Behaviour {
public:
    // Plays from the start, also when it is playing already.
    void play();
    void stop();
    bool isPlaying() const;
    // How many times play() started it.
    int playCount() const { return playCount_; }

    float duration() const { return duration_; }
    bool loop() const { return loop_; }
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
