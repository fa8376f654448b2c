#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Registry.h"

namespace engine {

// Plays a clip, or one-shots, at a volume. Audio runs on live time (Clock): a sound goes on while
// the game is paused (time scale 0), stands still in the hold, and ends when its clip's length
// has passed. A looping source
// plays until it is stopped. Disabling the source or deactivating its object stops it; with
// playOnAwake it starts again each time it is enabled.
class AudioSource : public Behaviour {
public:
    // One sound started by playOneShot, for the frontend that mixes them.
    struct OneShot {
        const AudioClip* clip;
        float volumeScale;
        double startedAt;  // live time
    };

    const AudioClip* clip() const { return clip_; }
    // Changing the clip stops what the source is playing, as a source has one clip at a time.
    void setClip(const AudioClip* clip);
    float volume() const { return volume_; }
    void setVolume(float volume);  // kept within 0..1
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool playOnAwake() const { return playOnAwake_; }
    // A spatial source sounds from where its object is: full within minDistance of the
    // listener, fading with distance to silence at maxDistance, and to the side it is on.
    bool spatial() const { return spatial_; }
    void setSpatial(bool spatial) { spatial_ = spatial; }
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }
    void setRange(float minDistance, float maxDistance);

    // Plays the clip from its start, cutting off what it played before.
    void play();
    void stop();
    // The clip, or a one-shot, is still sounding.
    bool isPlaying() const;
    // Plays `clip` over whatever the source plays, without changing its clip.
    void playOneShot(const AudioClip* clip, float volumeScale = 1.f);

    // Seconds into the clip (wrapped when looping); 0 when stopped.
    float time() const;
    // The one-shots still sounding.
    std::vector<OneShot> activeOneShots() const;
    // Every one-shot started and not yet let go, also those past their end: the mixer's view,
    // read every frame without a copy.
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    // When play() last started the clip, in live time.
    double startedAt() const { return startedAt_; }
    // How many times play() started the clip; tests and the log of the frontend read it.
    int playCount() const { return playCount_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static void reflect(Reflector<AudioSource>& r);

private:
    double now() const;
    bool clipSounding() const;

    const AudioClip* clip_ = nullptr;
    float volume_ = 1.f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool spatial_ = false;
    float minDistance_ = 1.f;
    float maxDistance_ = 25.f;

    bool playing_ = false;
    double startedAt_ = 0.0;
    int playCount_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
