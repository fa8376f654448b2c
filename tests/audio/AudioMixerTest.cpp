// The window's mixer, listened to without a device: what it would queue for the scene's sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"

namespace engine::testing {
namespace {

// Takes absolute values, so a swing below zero counts as much as one above. An empty buffer gives
// 0.
float loudest(const std::vector<float>& samples) {
    float peak = 0.f;
    for (float sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

// The bundled music, looping, on an object of its own.
class AudioMixerTest : public ::testing::Test {
protected:
    // The clip is set before play(), because a source without a clip does not start.
    AudioMixerTest() {
        music = &engine.createObject("Music").addComponent<AudioSource>();
        music->setClip(Assets::current().find<AudioClip>("menu_music"));
        music->setLoop(true);
        music->play();
    }

    // Moves the shared mixer on by `frames`, so a second call hears what follows the first.
    std::vector<float> listen(int frames) {
        std::vector<float> samples;
        mixer.render(engine, frames, samples);
        return samples;
    }

    Engine engine;
    AudioMixer mixer;
    AudioSource* music = nullptr;
};

TEST_F(AudioMixerTest, APlayingSourceSoundsAtItsVolumeAndGoesOnWhereItLeftOff) {
    ASSERT_NE(music->clip(), nullptr);
    const std::vector<float> whole = listen(4096);
    EXPECT_GT(loudest(whole), 0.05f);

    // A new mixer starts at the beginning of the clip although the fixture's has already mixed
    // 4096 frames: the place in the sound belongs to the mixer, not to the source.
    AudioMixer second;
    std::vector<float> first, next;
    second.render(engine, 2048, first);
    second.render(engine, 2048, next);
    first.insert(first.end(), next.begin(), next.end());
    EXPECT_EQ(first, whole) << "two halves make the whole: no skip between mixes";

    music->setVolume(0.5f);
    AudioMixer quieter;
    std::vector<float> half;
    quieter.render(engine, 4096, half);
    EXPECT_NEAR(loudest(half), loudest(whole) * 0.5f, 1e-4f);
}

TEST_F(AudioMixerTest, ALoopingClipWrapsRoundAndAStoppedOneIsSilent) {
    // Seconds times output rate, cut to whole frames, so the next listen crosses the clip's end.
    const auto clipFrames =
        static_cast<int>(music->clip()->length * static_cast<float>(mixer.rate()));
    listen(clipFrames);
    EXPECT_GT(loudest(listen(4096)), 0.05f) << "the loop starts again";

    music->stop();
    EXPECT_EQ(loudest(listen(4096)), 0.f);
    // Plays again first, so that the silence below comes from deactivating the object and not from
    // the stop above.
    music->play();
    music->object().setActive(false);
    EXPECT_EQ(loudest(listen(4096)), 0.f);
}

}  // namespace
}  // namespace engine::testing
