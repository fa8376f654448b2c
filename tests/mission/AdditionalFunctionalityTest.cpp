#include "MissionRig.h"
#include "flow/LevelManager.h"
#include "flow/TimerManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace mission::testing {
namespace {

using firstPerson::testing::PrintTo;

// A volume's effects with every reference it can have: the key, the particles, the level's
// manager with its countdown, the player, the part, the cut-scene, the footprints, the enemy.
class EffectsTest : public MissionRig {
protected:
    EffectsTest() {
        engine::SceneObject& level = engine.createObject("Level");
        countdown = &level.addComponent<TimerManager>();
        countdown->timeRemaining = 100.f;
        level.addComponent<LevelManager>();
        key = &hidden("Key");
        glow = &hidden("Glow");
        body = &engine.createObject("Body");
        part = &engine.createObject("Part");
        cutscene = &hidden("CutScene");
        footprints = &engine.createObject("FootPrints");
        enemy = &hidden("Enemy");
        frames(1);
    }

    engine::SceneObject& hidden(const char* name) {
        engine::SceneObject& made = engine.createObject(name);
        made.setActive(false);
        return made;
    }

    AdditionalFunctionality& allEffects(engine::SceneObject& on) {
        AdditionalFunctionality& added = effects(on);
        added.newMessage = "THE OLD MAN IS COMING";
        added.key = key;
        added.particle = glow;
        added.completeOrFailScreen = engine.find("/Level");
        added.player = body;
        added.cutscene = cutscene;
        added.gamePart = part;
        added.timer = countdown;
        added.footPrints = footprints;
        added.enemy = enemy;
        return added;
    }

    TimerManager* countdown = nullptr;
    engine::SceneObject* key = nullptr;
    engine::SceneObject* glow = nullptr;
    engine::SceneObject* body = nullptr;
    engine::SceneObject* part = nullptr;
    engine::SceneObject* cutscene = nullptr;
    engine::SceneObject* footprints = nullptr;
    engine::SceneObject* enemy = nullptr;
};

// The castle door's press starts the level's completion at once, as its doors start to swing.
TEST_F(EffectsTest, TheCastleDoorCompletesTheLevelOnTheSamePress) {
    interacter->hasDoorKey = true;
    engine::SceneObject& door = volume("CastleDoorsLocked", Layout::Doors);
    allEffects(door);
    glow->setActive(true);
    enter(door);
    press();
    EXPECT_FALSE(countdown->timerIsRunning);
    EXPECT_TRUE(door.child(0)->getComponent<engine::Tween>()->isPlaying());
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FALSE(messageShown());
}

// The main gate key replays the message sound over the unchanged prompt, then its own message
// replaces it.
TEST_F(EffectsTest, TheMainGateKeysMessageReplacesThePrompt) {
    engine::SceneObject& gateKey = volume("MainGateKey");
    AdditionalFunctionality& effectsOfKey = effects(gateKey);
    effectsOfKey.newMessage = "THE DOOR WILL OPEN NOW";
    effectsOfKey.particle = glow;
    enter(gateKey);
    const int soundsBefore = messageSounds();
    press();
    EXPECT_EQ(messageSounds() - soundsBefore, 1);
    EXPECT_EQ(message->text, "THE DOOR WILL OPEN NOW");
    EXPECT_TRUE(messageShown());
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_TRUE(interacter->hasDoorKey);
}

// An empty message counts as one: it is shown, empty.
TEST_F(EffectsTest, AnEmptyAdditionalMessageIsShownEmpty) {
    engine::SceneObject& carKey = volume("CarKey");
    effects(carKey);
    enter(carKey);
    press();
    EXPECT_EQ(message->text, "");
    EXPECT_TRUE(messageShown());
}

// The key of a well shows 3 seconds of game time after the press, not before; a pause holds it.
TEST_F(EffectsTest, TheWellsKeyShowsThreeSecondsAfterThePress) {
    engine::SceneObject& well = volume("Well", Layout::Well);
    effects(well).key = key;
    enter(well);
    press();
    run(1.0);
    engine::Time::setTimeScale(0.f);
    run(5.0);
    engine::Time::setTimeScale(1.f);
    run(1.9);
    EXPECT_FALSE(key->activeSelf());
    run(0.2);
    EXPECT_TRUE(key->activeSelf());
}

TEST_F(EffectsTest, TheGraveyardDoorRunsEveryEffectItsVolumeHas) {
    engine::SceneObject& door = volume("GraveyardDoor", Layout::Doors);
    allEffects(door);
    glow->setActive(true);
    enter(door);
    press();
    EXPECT_EQ(message->text, "THE OLD MAN IS COMING");
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_TRUE(enemy->activeSelf());
    EXPECT_FALSE(countdown->timerIsRunning);
    run(2.9);
    EXPECT_FALSE(key->activeSelf());
    EXPECT_TRUE(body->activeSelf());
    run(0.2);
    EXPECT_TRUE(cutscene->activeSelf());
    EXPECT_FALSE(body->activeSelf());
    EXPECT_FALSE(part->activeSelf());
    // The part's end takes the revealed key away again in the same step; both waits were 3 s.
    EXPECT_FALSE(key->activeSelf());
}

struct PartEnd {
    const char* what;
    bool player;
    bool gamePart;
    bool cutscene;
    double pausedFor = 0.0;  // a pause a second into the wait, which holds it
};

class PartEndTest : public EffectsTest, public ::testing::WithParamInterface<PartEnd> {};

// The car key ends the part only with all three of the player, the part and the cut-scene.
TEST_P(PartEndTest, NeedsThePlayerThePartAndTheCutScene) {
    const PartEnd& c = GetParam();
    engine::SceneObject& carKey = volume("CarKey");
    AdditionalFunctionality& effectsOfKey = allEffects(carKey);
    if (!c.player) effectsOfKey.player = nullptr;
    if (!c.gamePart) effectsOfKey.gamePart = nullptr;
    if (!c.cutscene) effectsOfKey.cutscene = nullptr;
    const bool ends = c.player && c.gamePart && c.cutscene;
    engine::LogCapture log;
    enter(carKey);
    press();
    run(1.0);
    engine::Time::setTimeScale(0.f);
    run(c.pausedFor);
    engine::Time::setTimeScale(1.f);
    EXPECT_FALSE(cutscene->activeSelf());
    run(2.1);
    EXPECT_EQ(log.contains("Working"), ends);
    EXPECT_EQ(cutscene->activeSelf(), ends);
    EXPECT_EQ(body->activeSelf(), !(ends));
    EXPECT_FALSE(footprints->activeSelf());
    EXPECT_TRUE(enemy->activeSelf());
    EXPECT_TRUE(carKey.activeSelf());
    EXPECT_TRUE(colliderOf(carKey).enabled());
}

INSTANTIATE_TEST_SUITE_P(References, PartEndTest,
                         ::testing::Values(PartEnd{"all three", true, true, true},
                                           PartEnd{"no player", false, true, true},
                                           PartEnd{"no part", true, false, true},
                                           PartEnd{"no cut-scene", true, true, false},
                                           PartEnd{"paused", true, true, true, 5.0}));

TEST_F(EffectsTest, ThePlayersTurnIsAbsolute) {
    AdditionalFunctionality& turns = effects(*part);
    turns.key = body;
    body->transform().setEulerAngles({10.f, 200.f, 5.f});
    turns.ChangePlayerPosition();
    turns.ChangePlayerPosition();
    const glm::vec3 angles = body->transform().eulerAngles();
    EXPECT_NEAR(angles.x, 0.f, 1e-3f);
    EXPECT_NEAR(angles.y, 90.f, 1e-3f);
    EXPECT_NEAR(angles.z, 0.f, 1e-3f);
}

TEST_F(EffectsTest, TheKeysColliderAndTheWholeKey) {
    AdditionalFunctionality& keyed = effects(*part);
    keyed.key = key;
    key->setActive(true);
    auto& keyCollider = key->addComponent<engine::BoxCollider>();
    keyCollider.setEnabled(false);
    keyed.EnableCollider();
    EXPECT_TRUE(keyCollider.enabled());
    keyed.DisableCollider();
    EXPECT_FALSE(key->activeSelf());
}

// The message line is the game manager's, whatever the scene set; with no game manager there
// is none and the message shows nowhere.
TEST_F(EffectsTest, TheMessageLineIsTheGameManagers) {
    engine::Text& sceneLine = engine.createObject("SceneLine").addComponent<engine::Text>();
    AdditionalFunctionality& speaks = part->addComponent<AdditionalFunctionality>();
    speaks.message = &sceneLine;
    speaks.newMessage = "HELLO";
    frames(1);
    speaks.ShowAdditionalMessage();
    EXPECT_EQ(message->text, "HELLO");
    EXPECT_EQ(sceneLine.text, "");

    engine.destroy(*GameManager::instance);
    AdditionalFunctionality& mute = footprints->addComponent<AdditionalFunctionality>();
    mute.message = &sceneLine;
    mute.newMessage = "NOBODY HEARS";
    frames(1);
    mute.ShowAdditionalMessage();
    EXPECT_EQ(sceneLine.text, "");
    EXPECT_EQ(message->text, "HELLO");
}

// Unset references skip their own steps only: the countdown still stops, the rest of the part's
// end still happens.
TEST_F(EffectsTest, UnsetReferencesSkipOnlyTheirSteps) {
    AdditionalFunctionality& partial = effects(*part);
    partial.timer = countdown;
    partial.ShowEnemy();
    EXPECT_FALSE(countdown->timerIsRunning);
    partial.ShowCompleteScreen();
    partial.completeOrFailScreen = body;  // no LevelManager there
    partial.ShowCompleteScreen();
    partial.EnableCollider();
    partial.cutscene = cutscene;
    partial.Part1Complete();
    run(3.1);
    EXPECT_TRUE(cutscene->activeSelf());
}

}  // namespace
}  // namespace mission::testing
