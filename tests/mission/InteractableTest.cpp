#include "MissionRig.h"
#include "flow/LevelManager.h"
#include "flow/Progress.h"
#include "flow/TimerManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace mission::testing {
namespace {

using firstPerson::testing::PrintTo;

enum class Clip { None, Pickup, Well, Door };

struct Action {
    const char* what;
    const char* tag;
    Layout layout;
    Clip clip;
    bool tweens;          // every tween under the volume plays
    bool colliderAfter;   // the volume's collider still enabled
    bool activeAfter;     // the volume's object still active
    bool itemAfter;       // its visible item (child 0) still shown, for the pickups that have one
    const char* message;  // null: hidden
    bool messageSound;
};

// One press after the volume's entry, with both keys held, on volumes with no effects of their
// own. Every action then hides the button and forgets the volume, so a second press does nothing.
class ActionTest : public MissionRig, public ::testing::WithParamInterface<Action> {
protected:
    const engine::AudioClip* clip(Clip which) const {
        switch (which) {
            case Clip::Pickup:
                return &pickupClip;
            case Clip::Well:
                return &wellClip;
            case Clip::Door:
                return &doorClip;
            case Clip::None:
                break;
        }
        return nullptr;
    }
};

TEST_P(ActionTest, PlaysItsClipAndTweensAndLeavesTheVolumeAndTheMessageAsItSays) {
    const Action& action = GetParam();
    interacter->hasDoorKey = true;
    interacter->hasCupBoardKey = true;
    engine::SceneObject& used = volume(action.tag, action.layout);
    enter(used);
    const int playsBefore = handSource->playCount();
    const int soundsBefore = messageSounds();

    press();

    EXPECT_EQ(handSource->playCount() - playsBefore, action.clip == Clip::None ? 0 : 1);
    EXPECT_EQ(handSource->clip(), clip(action.clip));
    for (engine::Tween* tween : used.getComponentsInChildren<engine::Tween>(true))
        EXPECT_EQ(tween->isPlaying(), action.tweens) << tween->object().path();
    EXPECT_EQ(colliderOf(used).enabled(), action.colliderAfter);
    EXPECT_EQ(used.activeSelf(), action.activeAfter);
    if (action.layout == Layout::Item) {
        EXPECT_EQ(used.child(0)->activeSelf(), action.itemAfter);
    }
    EXPECT_EQ(messageShown(), action.message != nullptr);
    if (action.message) {
        EXPECT_EQ(message->text, action.message);
    }
    EXPECT_EQ(messageSounds() - soundsBefore, action.messageSound ? 1 : 0);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(setting("trigger"), "null");

    const int playsAfter = handSource->playCount();
    const std::string text = message->text;
    press();
    EXPECT_EQ(handSource->playCount(), playsAfter);
    EXPECT_EQ(message->text, text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Activities, ActionTest, ::testing::Values(
    Action{"castle door", "CastleDoorsLocked", Layout::Doors, Clip::Door, true, false, true, true,
           nullptr, false},
    Action{"cupboard", "Cupboard", Layout::Cupboard, Clip::None, true, false, true, true, nullptr,
           false},
    Action{"cupboard key", "CupboardKey", Layout::Plain, Clip::Pickup, false, false, false, true,
           "NOW I CAN UNLOCK THE CUPBOARD AND GET THE GUN", true},
    Action{"main gate key", "MainGateKey", Layout::Plain, Clip::Pickup, false, false, false, true,
           "PRESS THE BUTTON TO PICK UP THE KEY", true},
    Action{"well bucket", "Well", Layout::Well, Clip::Well, true, false, true, true,
           "PRESS THE BUTTON TO HIGHER THE BUCKET", false},
    Action{"lantern", "LanternPickUp", Layout::Item, Clip::Pickup, false, false, true, false,
           "GET OUT OF THE GRAVEYARD THROUGH THE DOOR", true},
    Action{"tutorial gun", "TutorialCheck", Layout::Plain, Clip::Pickup, false, true, true, true,
           "THERE'S SOMEONE ON THE ROAD IT LOOKS LIKE IT IS COMING TO ATTACK DON'T COME CLOSE OR "
           "I'LL SHOOT", true},
    Action{"graveyard door", "GraveyardDoor", Layout::Doors, Clip::Door, true, false, true, true,
           "PRESS THE BUTTON TO OPEN THE DOOR", false},
    Action{"gun", "GunPickUp", Layout::Item, Clip::Pickup, false, false, true, false,
           "NOW I CAN KILL THE OLD MAN...FOLLOW RED MARKER", true},
    Action{"car key", "CarKey", Layout::Plain, Clip::Pickup, false, true, true, true, nullptr,
           false}));
// clang-format on

struct GunPickup {
    const char* what;
    const char* tag;
    Layout layout;
};

void PrintTo(const GunPickup& c, std::ostream* os) {
    *os << c.what;
}

class GunPickupTest : public MissionRig, public ::testing::WithParamInterface<GunPickup> {};

// The gun's controls (the rig's one stands for its button, fire and reload) show from the
// press that takes it, and not before: the volume's entry only offers the gun.
TEST_P(GunPickupTest, TakingAGunOffersItsControls) {
    engine::SceneObject& used = volume(GetParam().tag, GetParam().layout);
    EXPECT_FALSE(equipButton->activeSelf());
    enter(used);
    EXPECT_FALSE(equipButton->activeSelf());
    press();
    EXPECT_TRUE(equipButton->activeSelf());
    EXPECT_TRUE(items->carries(firstPerson::ItemChange::kGun));
}

INSTANTIATE_TEST_SUITE_P(Guns, GunPickupTest,
                         ::testing::Values(GunPickup{"the tutorial's", "TutorialCheck",
                                                     Layout::Plain},
                                           GunPickup{"a chapter's", "GunPickUp", Layout::Item}));

// A volume missing the children or the components an action works on skips those steps and
// does the rest.
class BareVolumeTest : public MissionRig, public ::testing::WithParamInterface<const char*> {};

TEST_P(BareVolumeTest, ActsWithoutItsChildrenOrCollider) {
    interacter->hasDoorKey = true;
    interacter->hasCupBoardKey = true;
    engine::SceneObject& bare = volume(GetParam());
    enter(bare);
    engine.destroy(colliderOf(bare));
    press();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(setting("trigger"), "null");
}

INSTANTIATE_TEST_SUITE_P(Tags, BareVolumeTest,
                         ::testing::Values("CastleDoorsLocked", "Cupboard", "CupboardKey",
                                           "MainGateKey", "Well", "LanternPickUp", "TutorialCheck",
                                           "GraveyardDoor", "GunPickUp", "CarKey"));

}  // namespace
}  // namespace mission::testing
