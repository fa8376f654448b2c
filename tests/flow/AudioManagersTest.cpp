/*
 * Checks that audio sources follow the volumes kept in the preference store and that SoundManager
 * and MusicManager remain single. The fixture sets up a store, an engine and one manager of each
 * kind with its source. Tests write "Sound" or "Music" to the store, tick once and read the
 * source's volume, or call the manager through its static instance. A VolumeSetting ties other
 * sources to the same two settings.
 */
#include <gtest/gtest.h>

#include "flow/MusicManager.h"
#include "flow/SoundManager.h"
#include "flow/VolumeSetting.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

// The two audio managers of the first scene, and copies of them as a later scene would bring.
class AudioManagersTest : public ::testing::Test {
protected:
    AudioManagersTest() {
        // The store has to be active before the managers exist, so that the volumes they read come
        // from it.
        engine::Prefs::setActive(&store);
        click = engine::Assets::current().find<engine::AudioClip>("button");
        message = engine::Assets::current().find<engine::AudioClip>("message");
        engine::SceneObject& sounds = engine.createObject("SoundManager");
        soundSource = &sounds.addComponent<engine::AudioSource>();
        sounds.addComponent<SoundManager>().clips = {click, click, message};
        engine::SceneObject& music = engine.createObject("MusicManager");
        musicSource = &music.addComponent<engine::AudioSource>();
        music.addComponent<MusicManager>();
        engine.tick(0.01);
    }

    // Declared before the engine and so destroyed after it, which keeps the active store alive
    // while the engine is torn down.
    engine::Prefs store;
    engine::Engine engine;
    const engine::AudioClip* click;
    const engine::AudioClip* message;
    engine::AudioSource* soundSource;
    engine::AudioSource* musicSource;
};

TEST_F(AudioManagersTest, FollowTheStoredVolumesWithFullVolumeOnAFreshStore) {
    // No key has been set yet, so a missing one has to count as full volume, not as 0.
    EXPECT_EQ(soundSource->volume(), 1.f);
    EXPECT_EQ(musicSource->volume(), 1.f);
    store.setFloat("Sound", 0.f);
    store.setFloat("Music", 0.4f);
    engine.tick(0.01);
    EXPECT_EQ(soundSource->volume(), 0.f);
    EXPECT_FLOAT_EQ(musicSource->volume(), 0.4f);
}

// The world's sounds follow the same settings: each at its own level times its setting's.
TEST_F(AudioManagersTest, AWorldSoundFollowsItsSettingAtItsOwnLevel) {
    struct Case {
        const char* setting;
        // heard is own times the named setting: 0.8 at a setting of 0.5 gives 0.4. The row with
        // Sound at 0.25 and Music at 0 expects 0.25, so the other setting must not matter.
        float own, music, sound, heard;
    };
    const Case cases[] = {
        {"Sound", 0.8f, 1.f, 1.f, 0.8f},   {"Sound", 0.8f, 1.f, 0.5f, 0.4f},
        {"Sound", 1.f, 0.f, 0.25f, 0.25f}, {"Music", 0.5f, 0.5f, 1.f, 0.25f},
        {"Music", 1.f, 0.f, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " at " + std::to_string(c.sound));
        store.setFloat("Music", c.music);
        store.setFloat("Sound", c.sound);
        engine::SceneObject& night = engine.createObject("Night");
        auto& source = night.addComponent<engine::AudioSource>();
        source.setVolume(1.f);
        auto& follows = night.addComponent<VolumeSetting>();
        follows.setting = c.setting;
        follows.volume = c.own;
        engine.tick(0.01);
        EXPECT_FLOAT_EQ(source.volume(), c.heard);
        // At a full setting the product is the sound's own level.
        store.setFloat(c.setting, 1.f);
        engine.tick(0.01);
        EXPECT_FLOAT_EQ(source.volume(), c.own) << "the next frame follows the slider";
        engine::destroy(night);
    }
}

TEST_F(AudioManagersTest, AnUnknownSettingIsNamedAndTheSoundsSettingFollowed) {
    engine::LogCapture log;
    store.setFloat("Sound", 0.5f);
    engine::SceneObject& lamp = engine.createObject("Lamp");
    lamp.setActive(false);  // awake comes when the scene's settings are in
    auto& source = lamp.addComponent<engine::AudioSource>();
    lamp.addComponent<VolumeSetting>().setting = "Loudness";
    lamp.setActive(true);
    EXPECT_TRUE(log.contains(
        "VolumeSetting on /Lamp: no volume setting \"Loudness\" (\"Music\" or \"Sound\"); it "
        "follows \"Sound\""));
    // No tick has run since activation, so the fallback is already in effect when setActive
    // returns.
    EXPECT_FLOAT_EQ(source.volume(), 0.5f);
}

TEST_F(AudioManagersTest, ASoundStillPlayingIsCutOffAndStartsAgain) {
    // Compared as a difference, so plays during set-up do not matter.
    const int playsBefore = soundSource->playCount();
    SoundManager::instance->ButtonSound();
    // Time has to pass between the two plays; otherwise the source would stand at 0 without a
    // restart.
    engine.tick(0.01);
    SoundManager::instance->ButtonSound();
    EXPECT_TRUE(soundSource->isPlaying());
    EXPECT_EQ(soundSource->clip(), click);
    EXPECT_EQ(soundSource->time(), 0.f) << "restarted from its beginning";
    EXPECT_EQ(soundSource->playCount(), playsBefore + 2);
    SoundManager::instance->MessageSound();
    EXPECT_EQ(soundSource->clip(), message);
}

TEST_F(AudioManagersTest, LaterCopiesDestroyThemselvesAndTheFirstGoesOn) {
    SoundManager* first = SoundManager::instance.get();
    MusicManager* firstMusic = MusicManager::instance.get();
    engine::SceneObject& copy = engine.createObject("SoundManager");
    copy.addComponent<engine::AudioSource>();
    copy.addComponent<SoundManager>();
    engine::SceneObject& musicCopy = engine.createObject("MusicManager");
    musicCopy.addComponent<MusicManager>();
    // No tick comes between, so a copy removes itself as soon as its component is added.
    EXPECT_TRUE(copy.isDestroyed());
    EXPECT_TRUE(musicCopy.isDestroyed());
    EXPECT_EQ(SoundManager::instance.get(), first);
    EXPECT_EQ(MusicManager::instance.get(), firstMusic);
    EXPECT_TRUE(engine.isKeptAcrossLoads(first->object()));
}

}  // namespace
