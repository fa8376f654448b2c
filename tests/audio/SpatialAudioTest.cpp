// Sounds placed in the world: what each ear of the listener takes of a spatial source, by its
// distance and its side, and the mixer placing the sound so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"

namespace engine::testing {
namespace {

// A listener at the origin, facing +z with +x on its right, and a spatial source heard from
// 1 m in full to silence at 20 m.
class SpatialAudioTest : public ::testing::Test {
protected:
    SpatialAudioTest() {
        listener = &engine.createObject("Camera").addComponent<AudioListener>();
        source = &engine.createObject("Zombie").addComponent<AudioSource>();
        source->setSpatial(true);
        source->setRange(1.f, 20.f);
    }

    void turnListener(float degrees) {
        listener->transform().setRotation(
            glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 1.f, 0.f)));
    }

    Engine engine;
    AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

struct Placed {
    const char* what;
    glm::vec3 at;
    float listenerTurn;  // degrees about the vertical, +z turning toward +x
    float left, right;
};

TEST_F(SpatialAudioTest, EachEarTakesTheSoundByItsDistanceAndItsSide) {
    const Placed cases[] = {
        {"ahead, within the near edge", {0.f, 0.f, 0.5f}, 0.f, 1.f, 1.f},
        {"ahead at the near edge", {0.f, 0.f, 1.f}, 0.f, 1.f, 1.f},
        {"behind", {0.f, 0.f, -1.f}, 0.f, 1.f, 1.f},
        {"right", {1.f, 0.f, 0.f}, 0.f, 0.25f, 1.f},
        {"left", {-1.f, 0.f, 0.f}, 0.f, 1.f, 0.25f},
        {"ahead and to the right, 1.41 m", {1.f, 0.f, 1.f}, 0.f, 0.3402f, 0.6917f},
        {"ahead at 2 m: half, and less toward the far edge",
         {0.f, 0.f, 2.f},
         0.f,
         0.4737f,
         0.4737f},
        {"far ahead, 10 m", {0.f, 0.f, 10.f}, 0.f, 0.05263f, 0.05263f},
        {"far to the right, 10 m", {10.f, 0.f, 0.f}, 0.f, 0.01316f, 0.05263f},
        {"at the far edge", {0.f, 0.f, 20.f}, 0.f, 0.f, 0.f},
        {"beyond the range", {0.f, 0.f, 35.f}, 0.f, 0.f, 0.f},
        {"above the listener",
         {0.f, 3.f, 0.f},
         0.f,
         0.33333f * 17.f / 19.f,
         0.33333f * 17.f / 19.f},
        {"ahead of a listener turned right", {1.f, 0.f, 0.f}, 90.f, 1.f, 1.f},
        {"right of a listener turned right", {0.f, 0.f, -1.f}, 90.f, 0.25f, 1.f},
    };
    for (const Placed& c : cases) {
        SCOPED_TRACE(c.what);
        turnListener(c.listenerTurn);
        source->transform().setPosition(c.at);
        const EarGains ears = listener->gainsFor(*source);
        EXPECT_NEAR(ears.left, c.left, 1e-3f);
        EXPECT_NEAR(ears.right, c.right, 1e-3f);
    }
}

TEST_F(SpatialAudioTest, APlainSourceOrOneWithNoListenerIsHeardInFull) {
    source->transform().setPosition({50.f, 0.f, 0.f});
    const EarGains none = AudioListener::gainsFor(nullptr, *source);
    EXPECT_EQ(none.left, 1.f);
    EXPECT_EQ(none.right, 1.f);
    source->setSpatial(false);
    const EarGains plain = listener->gainsFor(*source);
    EXPECT_EQ(plain.left, 1.f);
    EXPECT_EQ(plain.right, 1.f);
}

TEST_F(SpatialAudioTest, ARangeOutOfOrderIsPutInOrder) {
    source->setRange(-3.f, -5.f);
    EXPECT_GT(source->minDistance(), 0.f);
    EXPECT_GT(source->maxDistance(), source->minDistance());
    source->transform().setPosition({0.f, 0.f, 0.f});
    EXPECT_NEAR(listener->gainsFor(*source).left, 1.f, 1e-6f)
        << "a sound on the listener is in full";
}

float loudest(const std::vector<float>& samples, int channel) {
    float peak = 0.f;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += 2)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// The mixer, listened to without a device: a groan to the listener's right is louder in the
// right channel by what the ears take, and out of range it is silent while it plays on.
TEST_F(SpatialAudioTest, TheMixerPlacesASpatialSoundBetweenTheChannels) {
    source->setClip(Assets::current().find<AudioClip>("zombie_groan_1"));
    ASSERT_NE(source->clip(), nullptr);
    source->setLoop(true);
    source->play();

    AudioMixer plainMixer;
    std::vector<float> plain;
    source->setSpatial(false);
    plainMixer.render(engine, 8192, plain);
    ASSERT_GT(loudest(plain, 0), 0.1f);

    source->setSpatial(true);
    source->transform().setPosition({4.f, 0.f, 0.f});
    const EarGains ears = listener->gainsFor(*source);
    AudioMixer placedMixer;
    std::vector<float> placed;
    placedMixer.render(engine, 8192, placed);
    EXPECT_NEAR(loudest(placed, 0), loudest(plain, 0) * ears.left, 1e-3f);
    EXPECT_NEAR(loudest(placed, 1), loudest(plain, 1) * ears.right, 1e-3f);
    EXPECT_LT(loudest(placed, 0), loudest(placed, 1));

    source->transform().setPosition({0.f, 0.f, 40.f});
    AudioMixer farMixer;
    std::vector<float> far;
    farMixer.render(engine, 8192, far);
    EXPECT_EQ(loudest(far, 0) + loudest(far, 1), 0.f);
    EXPECT_TRUE(source->isPlaying()) << "out of hearing is not stopped";
}

}  // namespace
}  // namespace engine::testing
