// The world's sounds as the prefabs set them, in the arena: the zombies heard from where they
// stand, the mission's night and wind, the heart under low health and the steps on the ground.

#include <gtest/gtest.h>

#include <string>

#include "combat/BramblePlayerHealth.h"
#include "combat/EnemyVoice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace firstPerson::testing {
namespace {

// Loads the real scenes into an engine and checks which sounds their objects make and how. A
// fixture test starts from the arena after half a second of ticks, sets something off (time
// passing, damage or a held input axis), runs more fixed steps and then reads the state of the
// audio sources it finds by scene path. Sound is judged from clip names, flags and computed ear
// gains, so nothing has to be listened to. The last test uses another scene and an engine of its
// own.
class WorldSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.loadSceneNow("Arena"));
        run(0.5);
    }

    void run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest whole step: a quotient of 4.9999 gives
        // 5 ticks, where a bare cast would give 4.
        for (int i = 0; i < static_cast<int>(seconds / engine::Clock::fixedStep + 0.5); ++i)
            engine.tick(engine::Clock::fixedStep);
    }

    engine::AudioSource& sourceOf(const char* path) {
        engine::SceneObject* object = engine.find(path);
        EXPECT_NE(object, nullptr) << path;
        auto* source = object ? object->getComponent<engine::AudioSource>() : nullptr;
        EXPECT_NE(source, nullptr) << path;
        return *source;
    }

    // GoogleTest builds a new fixture for each test, so damage dealt or groans made in one never
    // reach the next.
    engine::Engine engine;
};

// The player faces +z: the east zombie is on its right, the north one ahead and to the left.
TEST_F(WorldSoundsTest, TheZombiesGroanFromWhereTheyStand) {
    const engine::AudioListener* listener = engine::AudioListener::current();
    ASSERT_NE(listener, nullptr);
    engine::AudioSource& east = sourceOf("/Zombie East");
    engine::AudioSource& north = sourceOf("/Zombie North");
    ASSERT_TRUE(east.spatial());
    const engine::EarGains eastEars = listener->gainsFor(east);
    const engine::EarGains northEars = listener->gainsFor(north);
    // Comparing the two ears of one source leaves only its side to decide the result, whatever its
    // distance.
    EXPECT_GT(eastEars.right, eastEars.left);
    EXPECT_GT(northEars.left, northEars.right);
    // The right ear is the louder one here, so this limit holds for the left ear too.
    EXPECT_LT(eastEars.right, 0.1f) << "24 m off, a groan is faint";
    EXPECT_GT(eastEars.right, 0.f) << "but heard";

    const auto* voice = east.getComponent<EnemyVoice>();
    ASSERT_NE(voice, nullptr);
    run(10.0);
    EXPECT_GT(voice->groansMade(), 0);
    bool groaned = false;
    // One groan among the one-shots is enough; other clips in the list do not fail the test.
    for (const auto& shot : east.oneShots())
        groaned = groaned || shot.clip->name.starts_with("zombie_groan_");
    EXPECT_TRUE(groaned);
}

TEST_F(WorldSoundsTest, TheMissionPlaysItsNightAndItsWindRound) {
    for (const char* path : {"/Mission/NightSounds", "/Mission/Wind"}) {
        SCOPED_TRACE(path);
        engine::AudioSource& ambience = sourceOf(path);
        EXPECT_TRUE(ambience.isPlaying());
        EXPECT_TRUE(ambience.loop());
        EXPECT_FALSE(ambience.spatial()) << "the night is all round";
    }
    EXPECT_EQ(sourceOf("/Mission/NightSounds").clip()->name, "night");
    EXPECT_EQ(sourceOf("/Mission/Wind").clip()->name, "wind");
}

TEST_F(WorldSoundsTest, TheHeartBeatsWhenTheHealthRunsLow) {
    auto* health = engine.find("/Player")->getComponent<BramblePlayerHealth>();
    ASSERT_NE(health, nullptr);
    engine::AudioSource& heart = sourceOf("/Player/Heart");
    // Silence is checked before the damage, so that the heartbeat found later can be put down to
    // it.
    EXPECT_FALSE(heart.isPlaying());
    health->DamagePlayer(70);
    run(0.1);
    EXPECT_TRUE(heart.isPlaying());
    EXPECT_EQ(heart.clip()->name, "heartbeat");
}

TEST_F(WorldSoundsTest, WalkingOnTheArenaGroundStepsOnGrass) {
    engine::AudioSource& body = sourceOf("/Player");
    engine::InputSystem::current().setAxis("Vertical", 1.f);
    run(0.3);
    // No tick follows the release, so the one-shots are read as the last walking step left them.
    engine::InputSystem::current().setAxis("Vertical", 0.f);
    // Must stop the test when empty, because the next line reads the first element.
    ASSERT_FALSE(body.activeOneShots().empty());
    EXPECT_TRUE(body.activeOneShots()[0].clip->name.starts_with("step_grass_"));
}

// The old man is a zombie of his own: his voice is his murmur, from where he stands.
TEST(OldManVoiceTest, TheOldManMurmursWhereTheZombiesGroan) {
    engine::Engine engine;
    ASSERT_TRUE(engine.loadSceneNow("MainGame 1"));
    const engine::SceneObject* oldMan = engine.find("/Missions/Mission 1/Hut/OldMan");
    ASSERT_NE(oldMan, nullptr);
    const auto* voice = oldMan->getComponent<EnemyVoice>();
    ASSERT_NE(voice, nullptr);
    // Exactly one clip means no ordinary groan can be picked in place of the murmur. No tick has
    // run, so this is the voice as the scene loads it.
    ASSERT_EQ(voice->groans.size(), 1u);
    EXPECT_EQ(voice->groans[0]->name, "old_man");
    EXPECT_TRUE(oldMan->getComponent<engine::AudioSource>()->spatial());
}

}  // namespace
}  // namespace firstPerson::testing
