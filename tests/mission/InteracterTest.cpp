/*
 * Passes volumes of different tags to the interacter's trigger hooks and checks what the player
 * sees and what stays armed for a later press. A case makes a volume, hands its collider to enter,
 * stay or leave, then reads the button, the message line, the play counts, and activityNo and
 * trigger as text. Entry does most of the work: by tag it prompts, refuses, arms an activity or
 * uses up a pickup on the spot. Staying can only show the button, and leaving hides it without
 * disarming, so the armed state outlives the visit.
 */
#include "MissionRig.h"
#include "flow/LevelManager.h"
#include "flow/Progress.h"
#include "flow/TimerManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace mission::testing {
namespace {

using firstPerson::testing::PrintTo;

// Rows whose tag writes no message expect this text, because the store visited first left it
// there; an entry that cleared or replaced it would fail.
constexpr const char* kStorePrompt = "PRESS THE BUTTON TO BUY FROM STORE";

TEST_F(MissionRig, TheStartingMessageShowsBeforeTheFirstFrame) {
    EXPECT_EQ(message->text, "FIND THE WAY OUT");
    EXPECT_TRUE(messageShown());
    // Activity 0 is also the castle door's number, so it is the null trigger that shows nothing is
    // armed yet.
    EXPECT_EQ(setting("activityNo"), "0");
    EXPECT_EQ(setting("trigger"), "null");
}

struct Entry {
    const char* what;
    const char* tag;
    bool doorKey;
    bool cupboardKey;
    const char* text;  // the store's prompt: the message was left alone
    bool button;
    // The number and the remembered volume change separately: a refused cupboard sets 1 while the
    // trigger still names the store, but a refused castle door leaves the 9 alone.
    int activity;   // 9: the store's, left as it was
    bool arms;      // the volume is remembered; otherwise the store still is
    bool sound;     // the message sound
    bool consumed;  // the volume is gone
};

// Each entry comes after the store's, which armed activity 9 and left its prompt, with the
// button hidden again as leaving the store would.
class EntryTest : public MissionRig, public ::testing::WithParamInterface<Entry> {};

TEST_P(EntryTest, ShowsItsPromptAndArmsItsActivity) {
    const Entry& entry = GetParam();
    // Starting from the store's 9 makes a change to 0 visible for the castle door, which a fresh
    // interacter, already at 0, could not show. Leaving hides the button, so a shown button can
    // only come from the second entry.
    engine::SceneObject& store = volume("Store");
    enter(store);
    leave(store);
    interacter->hasDoorKey = entry.doorKey;
    interacter->hasCupBoardKey = entry.cupboardKey;
    engine::SceneObject& walkedInto = volume(entry.tag);
    // Counted after the store's visit, since entering a store plays the message sound too and
    // would add one to every row.
    const int soundsBefore = messageSounds();

    enter(walkedInto);

    EXPECT_EQ(message->text, entry.text);
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(button->activeSelf(), entry.button);
    EXPECT_EQ(setting("activityNo"), std::to_string(entry.activity));
    EXPECT_EQ(setting("trigger"), (entry.arms ? walkedInto : store).path());
    EXPECT_EQ(messageSounds() - soundsBefore, entry.sound ? 1 : 0);
    // A used pickup is switched off rather than destroyed, so its object can still be read here.
    EXPECT_EQ(walkedInto.activeSelf(), !entry.consumed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tags, EntryTest, ::testing::Values(
    Entry{"castle door without the key", "CastleDoorsLocked", false, false,
          "YOU DO NOT HAVE THE KEY TO UNLOCK THIS DOOR, KILL THE OLD MAN TO GET THE KEY", false, 9,
          false, true, false},
    Entry{"castle door with the key", "CastleDoorsLocked", true, false,
          "PRESS THE BUTTON TO OPEN THE DOOR", true, 0, true, true, false},
    Entry{"cupboard without the key", "Cupboard", false, false,
          "YOU DO NOT HAVE THE KEY TO UNLOCK THIS CUPBOARD, FOLLOW THE FOOTPRINTS TO THE WELL TO "
          "FIND THE KEY", false, 1, false, true, false},
    Entry{"cupboard with the key", "Cupboard", false, true,
          "PRESS THE BUTTON TO OPEN THE CUPBOARD", true, 1, true, true, false},
    Entry{"cupboard key", "CupboardKey", false, false, "PRESS THE BUTTON TO PICK UP THE KEY", true,
          2, true, true, false},
    Entry{"main gate key", "MainGateKey", false, false, "PRESS THE BUTTON TO PICK UP THE KEY", true,
          3, true, true, false},
    Entry{"well", "Well", false, false, "PRESS THE BUTTON TO HIGHER THE BUCKET", true, 4, true,
          true, false},
    Entry{"lantern", "LanternPickUp", false, false, "PRESS THE BUTTON TO PICKUP THE  LANTERN", true,
          5, true, true, false},
    Entry{"tutorial gun", "TutorialCheck", false, false, "PRESS THE BUTTON TO PICKUP THE GUN", true,
          6, true, true, false},
    Entry{"ammunition", "Ammo", false, false, kStorePrompt, false, 9, false, false, true},
    Entry{"health", "HealthItem", false, false, kStorePrompt, false, 9, false, false, true},
    Entry{"another store", "Store", false, false, kStorePrompt, true, 9, true, true, false},
    Entry{"graveyard door", "GraveyardDoor", false, false, "PRESS THE BUTTON TO OPEN THE DOOR",
          true, 10, true, true, false},
    Entry{"gun", "GunPickUp", false, false, "PRESS THE BUTTON TO PICKUP THE  GUN", true, 11, true,
          true, false},
    Entry{"car key", "CarKey", false, false, "PRESS THE BUTTON TO PICKUP THE  KEY", true, 12, true,
          true, false},
    Entry{"dead bodies", "DeadBodies", false, false,
          "WHY ARE ALL THESE DEADBODIES ARE HERE SOMETHING BAD MUST HAVE HAPPEN HERE OR IT IS THE "
          "DOING OF THE OLD MAN?", false, 9, false, false, false},
    Entry{"a tag of none of them", "castledoorslocked", false, false, kStorePrompt, false, 9,
          false, false, false}));
// clang-format on

TEST_F(MissionRig, AmmunitionAddsFiveAndHealthFillsUpWithTheirPickupSound) {
    const int playsBefore = handSource->playCount();
    // Each entry needs a new volume, as the first is inactive once taken. The rig loads 10 rounds,
    // and two pickups of 5 make 20.
    enter(volume("Ammo"));
    enter(volume("Ammo"));
    EXPECT_EQ(fpsGun->magazine, 20);
    health->CurrentHealth = 35.f;
    // The bar is lowered by hand to match 35 of 100, so reading 1 afterwards proves the pickup
    // refilled the bar as well as the health.
    bar->setFillAmount(0.35f);
    enter(volume("HealthItem"));
    EXPECT_EQ(health->CurrentHealth, 100.f);
    EXPECT_EQ(bar->fillAmount(), 1.f);
    EXPECT_EQ(handSource->clip(), &pickupClip);
    EXPECT_EQ(handSource->playCount() - playsBefore, 3);
}

// The pickups' other steps still happen without a gun or a health to fill.
TEST_F(MissionRig, PickupsWithoutAGunOrAHealthStillGo) {
    // Only the two components go; their objects stay, and the interacter still refers to the gun's
    // object. The rig's fpsGun and health pointers must not be used after this.
    engine.destroy(*fpsGun);
    engine.destroy(*health);
    engine::SceneObject& ammo = volume("Ammo");
    engine::SceneObject& refill = volume("HealthItem");
    const int playsBefore = handSource->playCount();
    enter(ammo);
    enter(refill);
    EXPECT_FALSE(ammo.activeSelf());
    EXPECT_FALSE(refill.activeSelf());
    EXPECT_EQ(handSource->playCount() - playsBefore, 2);
}

TEST_F(MissionRig, TheCupboardRefusalLightsTheVolumesParticlesWhenItHasThem) {
    engine::SceneObject& cupboard = volume("Cupboard");
    engine::SceneObject& glow = engine.createObject("Glow");
    // Hidden first, so that finding it active can only be the refusal's doing. No cupboard key is
    // given, which is what leads to the refusal.
    glow.setActive(false);
    effects(cupboard).particle = &glow;
    enter(cupboard);
    EXPECT_TRUE(glow.activeSelf());
    engine::SceneObject& bare = volume("Cupboard");
    effects(bare);  // without particles: the step is skipped
    enter(bare);
    EXPECT_EQ(setting("activityNo"), "1");
}

struct Stay {
    const char* what;
    const char* tag;
    bool doorKey;
    bool cupboardKey;
    bool shown;
};

// The rows for the store, car key and dead bodies hold both keys, to show that no key brings up
// their button.
class StayTest : public MissionRig, public ::testing::WithParamInterface<Stay> {};

// The hook is called with no entry before it, so the trigger must remain null and the activity and
// message must match the values read beforehand. Ammunition and health show the button here even
// though a real entry would already have used them up.
TEST_P(StayTest, ShowsTheButtonForTheVolumesThatKeepIt) {
    const Stay& c = GetParam();
    interacter->hasDoorKey = c.doorKey;
    interacter->hasCupBoardKey = c.cupboardKey;
    engine::SceneObject& standingIn = volume(c.tag);
    const std::string activity = setting("activityNo");
    const std::string text = message->text;
    stay(standingIn);
    EXPECT_EQ(button->activeSelf(), c.shown);
    EXPECT_EQ(setting("activityNo"), activity);
    EXPECT_EQ(setting("trigger"), "null");
    EXPECT_EQ(message->text, text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tags, StayTest, ::testing::Values(
    Stay{"castle door without the key", "CastleDoorsLocked", false, false, false},
    Stay{"castle door with the key", "CastleDoorsLocked", true, false, true},
    Stay{"cupboard without the key", "Cupboard", false, false, false},
    Stay{"cupboard with the key", "Cupboard", false, true, true},
    Stay{"ammunition", "Ammo", false, false, true},
    Stay{"health", "HealthItem", false, false, true},
    Stay{"cupboard key", "CupboardKey", false, false, true},
    Stay{"main gate key", "MainGateKey", false, false, true},
    Stay{"well", "Well", false, false, true},
    Stay{"lantern", "LanternPickUp", false, false, true},
    Stay{"tutorial gun", "TutorialCheck", false, false, true},
    Stay{"graveyard door", "GraveyardDoor", false, false, true},
    Stay{"gun", "GunPickUp", false, false, true},
    Stay{"store", "Store", true, true, false},
    Stay{"car key", "CarKey", true, true, false},
    Stay{"dead bodies", "DeadBodies", true, true, false}));
// clang-format on

TEST_F(MissionRig, LeavingHidesTheButtonAndLogsButKeepsTheActivityAndTheMessage) {
    // Capturing starts before the entry, so the single line expected below also shows that
    // entering the well logs nothing.
    engine::LogCapture log;
    engine::SceneObject& well = volume("Well");
    enter(well);
    // The volume left is not the one entered: the button hides all the same, and the well stays
    // armed with activity 4.
    leave(volume("DeadBodies"));
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(setting("activityNo"), "4");
    EXPECT_EQ(setting("trigger"), well.path());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Exit");
}

}  // namespace
}  // namespace mission::testing
