/*
 * Plays out enemy behaviour in a small physical scene: when an enemy wakes, chases, strikes, is
 * held up by walls or other enemies, and dies. The fixture builds the ground and the player, and
 * each test adds enemies and walls, changes their settings and then advances the engine by fixed
 * steps. Results are read from the enemy's state, its position along z, its animator's parameters
 * and the list of blows the player received. The player stands at the origin, so an enemy's z is
 * also its distance from the player, and coming closer means a smaller z.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/ai/EnemyAI.h"
#include "platform/ai/PlayerHitReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"

namespace engine::testing {
namespace {

// The player's side of the blows: what each one dealt.
class Blows : public Behaviour, public PlayerHitReceiver {
public:
    // One entry for each blow in the order received, so tests can check both the number of blows
    // and their damage.
    std::vector<int> dealt;
    void receiveEnemyHit(int damage) override { dealt.push_back(damage); }
};

// Flat ground whose top is at y = 0, a player standing on it at the origin, and enemies placed
// along the z axis, on the game's layers: the level on 0, the player on 8, enemies on 9.
class EnemyTest : public ::testing::Test {
protected:
    // The ground box is 1 high and centred at -0.5, which puts its top at 0.
    EnemyTest() {
        SceneObject& ground = engine.createObject("Ground");
        ground.transform().setLocalPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
        player = &engine.createObject("Player");
        player->setTag("Player");
        player->setLayer(8);
        player->transform().setLocalPosition({0, 1, 0});
        player->addComponent<CharacterController>().setRadius(0.4f);
        blows = &player->addComponent<Blows>();
    }

    // A wall across the z axis from the ground up, `height` high and 0.2 thick.
    void wallAt(float z, float height = 3.f) {
        SceneObject& wall = engine.createObject("Wall");
        wall.transform().setLocalPosition({0, height / 2.f, z});
        wall.addComponent<BoxCollider>().setSize({40, height, 0.2f});
    }

    // The animator and the controller are added here because the tests read them back from the
    // enemy. Settings changed on the returned reference before the first `run` hold from the first
    // tick.
    EnemyAI& enemyAt(float z, const char* name = "Zombie") {
        SceneObject& body = engine.createObject(name);
        body.setTag("Enemy");
        body.setLayer(9);
        body.transform().setLocalPosition({0, 1.1f, z});
        body.addComponent<CharacterController>().setRadius(0.4f);
        body.addComponent<Animator>();
        return body.addComponent<EnemyAI>();
    }

    // Adding 0.5 before the cast rounds to the nearest whole number of ticks, so a quotient a hair
    // under a whole number does not lose one. A run of exactly `Clock::fixedStep` gives 1.5, cut
    // to a single tick.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Clock::fixedStep + 0.5); ++i)
            engine.tick(Clock::fixedStep);
    }

    static float zOf(const EnemyAI& enemy) { return enemy.transform().position().z; }
    // The enemy must carry an animator, as those from `enemyAt` do, because the pointer is
    // dereferenced unchecked.
    static const Animator& animatorOf(const EnemyAI& enemy) {
        return *enemy.getComponent<Animator>();
    }

    // Owns the scene objects that `player` and `blows` point into, so both pointers hold for as
    // long as the fixture does.
    Engine engine;
    SceneObject* player;
    Blows* blows;
};

// One way to meet an enemy, by starting distance and whether it is shot, with the state and
// animation flags expected a second later.
struct Provocation {
    const char* name;
    float distance;
    bool hurt;
    EnemyAI::State state;
    bool walking;
    bool running;
};

class ProvocationTest : public EnemyTest, public ::testing::WithParamInterface<Provocation> {};

TEST_P(ProvocationTest, IdlesUntilThePlayerIsInSightOrItIsHurt) {
    const Provocation& c = GetParam();
    EnemyAI& enemy = enemyAt(c.distance);
    run(0.1);
    // Measured after a short run, so that settling onto the ground is not taken for movement.
    const float startZ = zOf(enemy);
    // The only difference between the two cases at 20 is this hit: without it the enemy idles,
    // with it the enemy comes walking. The one that sees the player from 12 comes running.
    if (c.hurt) enemy.ApplyDamage(5.f, TargetKind::Player, nullptr, 100.f, false);
    run(1.0);
    EXPECT_EQ(enemy.state(), c.state);
    EXPECT_EQ(animatorOf(enemy).getBool("isWalking"), c.walking);
    EXPECT_EQ(animatorOf(enemy).getBool("isRunning"), c.running);
    EXPECT_EQ(animatorOf(enemy).triggerCount("Hit"), c.hurt ? 1 : 0);
    if (c.state == EnemyAI::State::Idle) {
        EXPECT_NEAR(zOf(enemy), startZ, 1e-3f);
    } else {
        EXPECT_LT(zOf(enemy), startZ - 0.5f) << "it came toward the player";
        // The player lies toward negative z, and a dot product above 0.99 allows about 8 degrees
        // off that direction.
        EXPECT_GT(glm::dot(enemy.transform().forward(), glm::vec3(0, 0, -1)), 0.99f)
            << "facing the player";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProvocationTest,
    ::testing::Values(Provocation{"OutOfSight", 20.f, false, EnemyAI::State::Idle, false, false},
                      Provocation{"InSight", 12.f, false, EnemyAI::State::Chasing, false, true},
                      Provocation{"HurtOutOfSight", 20.f, true, EnemyAI::State::Chasing, true,
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, AHitStopsItInItsTracksForItsReactionTime) {
    EnemyAI& enemy = enemyAt(12.f);
    enemy.hitReactionTime = 0.5f;
    // Gives the enemy time to be on the run, so that the standstill after the hit is a real
    // change.
    run(0.5);
    const float hitAt = zOf(enemy);
    enemy.ApplyDamage(5.f, TargetKind::Player, nullptr, 100.f, false);
    // Ends just short of the 0.5 seconds of reaction time; the next run carries it to 0.58, past
    // the end.
    run(0.48);
    EXPECT_NEAR(zOf(enemy), hitAt, 1e-3f);
    EXPECT_FALSE(animatorOf(enemy).getBool("isRunning"));
    run(0.1);
    EXPECT_LT(zOf(enemy), hitAt - 0.1f) << "and then runs on";
}

TEST_F(EnemyTest, StrikesAtItsIntervalWithinReachAndNotWhilePaused) {
    EnemyAI& enemy = enemyAt(1.3f);
    enemy.attackDamage = 7;
    enemy.attackInterval = 1.f;
    // Just over three seconds, to take in the blows due at about 0, 1, 2 and 3 seconds: four in
    // all.
    run(3.01);
    EXPECT_EQ(enemy.state(), EnemyAI::State::Attacking);
    EXPECT_EQ(blows->dealt, (std::vector<int>{7, 7, 7, 7})) << "at once, then every second";
    EXPECT_EQ(animatorOf(enemy).triggerCount("Attack"), 4);
    EXPECT_FALSE(animatorOf(enemy).getBool("isRunning")) << "it stands to strike";

    Time::setTimeScale(0.f);
    // The engine keeps ticking for five intervals' worth of steps, but at time scale 0 no further
    // blow may fall.
    run(5.0);
    Time::setTimeScale(1.f);
    EXPECT_EQ(blows->dealt.size(), 4u);

    // The player steps back out of reach: it chases again.
    player->transform().setPosition({0, 1, -6});
    run(0.2);
    // The player is now more than 7 away, beyond the reach of 1.6 but still within the sight of
    // 15.
    EXPECT_EQ(enemy.state(), EnemyAI::State::Chasing);
}

TEST_F(EnemyTest, AWallStopsTheChase) {
    wallAt(4.f);
    EnemyAI& enemy = enemyAt(8.f);
    enemy.ApplyDamage(5.f, TargetKind::Player, nullptr, 100.f, false);  // a shot woke it
    run(6.0);
    EXPECT_EQ(enemy.state(), EnemyAI::State::Chasing);
    // The wall is centred at 4 and 0.2 thick, so its far face is at 4.1. A capsule of radius 0.4
    // cannot bring its centre nearer than 4.5, and 0.01 is left for tolerance.
    EXPECT_GT(zOf(enemy), 4.1f + 0.4f - 0.01f) << "against the wall's far face, not through it";
    EXPECT_TRUE(blows->dealt.empty());
}

// Sight and blows need a clear line from its eyes to the player: a wall between hides the
// player, one below that line does not.
struct Line {
    const char* name;
    float wallHeight;  // 0: no wall; else a wall at z = 0.75 between the player and the enemy
    float enemyZ;
    bool hurt;
    EnemyAI::State state;
    bool strikes;
    float endZ;  // where it stands in the end (a capsule keeps its skin, 0.08, off a wall)
};

class LineTest : public EnemyTest, public ::testing::WithParamInterface<Line> {};

TEST_P(LineTest, SeesAndStrikesOnlyOverAClearLine) {
    const Line& c = GetParam();
    // The wall spans z from 0.65 to 0.85, which fits between the player's capsule, ending at 0.4,
    // and that of an enemy at 1.3, starting at 0.9.
    if (c.wallHeight > 0.f) wallAt(0.75f, c.wallHeight);
    EnemyAI& enemy = enemyAt(c.enemyZ);
    if (c.hurt) enemy.ApplyDamage(5.f, TargetKind::Player, nullptr, 100.f, false);
    run(4.0);
    EXPECT_EQ(enemy.state(), c.state);
    EXPECT_EQ(!blows->dealt.empty(), c.strikes);
    // The blow received and the attack animation are checked separately, so neither can happen
    // without the other.
    EXPECT_EQ(animatorOf(enemy).triggerCount("Attack") > 0, c.strikes);
    EXPECT_NEAR(zOf(enemy), c.endZ, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTest,
    ::testing::Values(
        // Within reach (1.6) and sight (15), but the wall is in the way: it stays where it is.
        Line{"BehindAWallItNeitherSeesNorStrikes", 3.f, 1.3f, false, EnemyAI::State::Idle, false,
             1.3f},
        // Woken by a shot, it comes up against the wall within reach, and keeps pressing on.
        Line{"WokenBehindAWallItPressesOnButNeverStrikes", 3.f, 5.f, true, EnemyAI::State::Chasing,
             false, 0.85f + 0.4f + 0.08f},
        Line{"OverALowWallItStrikes", 0.6f, 1.3f, false, EnemyAI::State::Attacking, true, 1.3f},
        Line{"InTheOpenItStrikes", 0.f, 1.3f, false, EnemyAI::State::Attacking, true, 1.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, EnemiesNeverPassThroughEachOther) {
    EnemyAI& front = enemyAt(3.f, "Front");
    front.sightRange = 0.f;  // stands where it is
    EnemyAI& behind = enemyAt(6.f, "Behind");
    // Starts far above the 3 that separates the two, so the first frame replaces it.
    float closest = 100.f;
    for (int frame = 0; frame < 200; ++frame) {
        // One tick at a time, so that an overlap lasting a single frame is still caught.
        run(Clock::fixedStep);
        glm::vec3 apart = behind.transform().position() - front.transform().position();
        // Only the distance along the ground counts; a difference in height would otherwise hide
        // an overlap seen from above.
        apart.y = 0.f;
        closest = std::min(closest, glm::length(apart));
    }
    EXPECT_GE(closest, 0.8f - 1e-3f) << "two capsules of radius 0.4";
    // The one in front must not be pushed along either.
    EXPECT_NEAR(zOf(front), 3.f, 1e-3f);
}

TEST_F(EnemyTest, DiesOnceAtNoHealthAndStaysLyingWithItsCollidersOff) {
    EnemyAI& enemy = enemyAt(1.3f);
    // With hits of 4, two leave 2 health and the third brings it to -2 and kills. The fourth lands
    // on a dead enemy and must not set off the death again.
    enemy.health = 10.f;
    // A collider on a child object, to check that death turns off those below the enemy as well as
    // its own controller.
    SceneObject& head = engine.createObject("Head", &enemy.object());
    head.addComponent<BoxCollider>();
    ParticleSystem& burst = engine.createObject("Burst").addComponent<ParticleSystem>();
    // Ties the death event to the particle system's `Play` operation, looked up by name in its
    // class, so that `playCount` tells how often the event fired.
    Binding binding;
    binding.target = &burst.object();
    binding.behaviourClass = burst.classInfo();
    binding.operation = binding.behaviourClass->op("Play");
    enemy.onDeath.add(binding);
    run(0.1);
    // The enemy starts within reach and may already have struck, so later blows are counted from
    // here.
    const std::size_t blowsBefore = blows->dealt.size();

    enemy.ApplyDamage(4.f, TargetKind::Player, nullptr, 100.f, false);
    enemy.ApplyDamage(4.f, TargetKind::Player, nullptr, 100.f, false);
    EXPECT_FALSE(enemy.isDead());
    EXPECT_EQ(burst.playCount(), 0);
    const float standingY = enemy.transform().position().y;
    enemy.ApplyDamage(4.f, TargetKind::Player, nullptr, 100.f, false);
    enemy.ApplyDamage(4.f, TargetKind::Player, nullptr, 100.f, false);
    EXPECT_TRUE(enemy.isDead());
    EXPECT_EQ(burst.playCount(), 1) << "the death event fires once";
    EXPECT_TRUE(animatorOf(enemy).getBool("isDead"));
    EXPECT_EQ(animatorOf(enemy).triggerCount("Die"), 1);
    EXPECT_FALSE(enemy.getComponent<CharacterController>()->enabled());
    EXPECT_FALSE(head.getComponent<BoxCollider>()->enabled());

    // It falls on its back within a second, its capsule resting on the ground, and lies still.
    run(1.0);
    const glm::vec3 lying = enemy.transform().position();
    // The drop of 0.6 with a radius of 0.4 means a capsule 2 high: its centre goes from 1 above
    // its lowest point to 0.4 above it.
    EXPECT_NEAR(lying.y, standingY - 0.6f, 1e-3f) << "sunk by half its height less a radius";
    EXPECT_NEAR(enemy.transform().up().y, 0.f, 1e-3f) << "lying flat";
    run(3.0);
    EXPECT_EQ(enemy.transform().position(), lying);
    EXPECT_EQ(blows->dealt.size(), blowsBefore) << "no blows from the dead";
    RaycastHit hit;
    // The ray runs along x from 3 to -3 at z = 1.3, straight through the place where the enemy
    // stood.
    EXPECT_FALSE(Physics::raycast({3, 1.1f, 1.3f}, {-1, 0, 0}, 6.f, hit))
        << "shots pass over the body";
}

TEST_F(EnemyTest, ACriticalHitCountsDouble) {
    // Placed out of sight of the player; the hit of 5 takes 10 from the starting health of 100.
    EnemyAI& enemy = enemyAt(20.f);
    enemy.ApplyDamage(5.f, TargetKind::Player, nullptr, 100.f, true);
    EXPECT_EQ(enemy.health, 90.f);
}

}  // namespace
}  // namespace engine::testing
