/*
 * Drives the item switcher frame by frame and checks which item is shown, whether the arms are
 * lowered and which item controls are offered. A test usually settles the rig, requests an item
 * through an operation or by writing ItemIdInt, runs a counted number of 20 ms frames and reads
 * the item objects and the animator's flag. The frame counts matter: a switch takes one frame to
 * start and fifteen more to finish.
 */
#include <array>

#include "PlayerRig.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace firstPerson::testing {
namespace {

using firstPerson::testing::PrintTo;

// The player's item switcher, with the arms' controller taken from its own object.
class ItemChangeTest : public PlayerRig {
protected:
    bool armsLowered() const { return itemChange->ani->getBool("Hide"); }
    // The one item shown, or -1 when none or several are.
    int shownItem() const {
        // -1 stands for both none and several, so a second active item ends the search at once.
        int shown = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i]->activeSelf()) continue;
            if (shown != -1) return -1;
            shown = static_cast<int>(i);
        }
        return shown;
    }
    void pressHide() {
        input.keyDown(engine::Key::H);
        frames(1);
        // Released after the frame, so the key is down for that frame and a later call makes a
        // fresh press.
        input.keyUp(engine::Key::H);
    }
};

// The switch starts in the frame after the request and takes 0.3 seconds from there: 14 frames
// of 20 ms into it the old item is still up with the arms lowered, at 15 the new one is.
TEST_F(ItemChangeTest, ASwitchLowersTheArmsAndShowsTheNewItemAfterThreeTenthsOfASecond) {
    settle();
    ASSERT_EQ(shownItem(), ItemChange::kLantern);
    ASSERT_FALSE(armsLowered());
    itemChange->SwitchToGun();
    frames(15);
    EXPECT_EQ(shownItem(), ItemChange::kLantern);
    EXPECT_TRUE(armsLowered());
    frames(1);
    EXPECT_EQ(shownItem(), ItemChange::kGun);
    EXPECT_FALSE(armsLowered());
}

TEST_F(ItemChangeTest, TheStartingItemComesUpAfterTheFirstSwitch) {
    // Set before the first frame, so the first switch is to this item; that frame lowers the arms
    // and 15 more make up the 0.3 seconds.
    itemChange->ItemIdInt = ItemChange::kAxe;
    frames(1);
    EXPECT_TRUE(armsLowered());
    EXPECT_EQ(shownItem(), -1) << "the scene's items as authored, all of them up";
    frames(15);
    EXPECT_EQ(shownItem(), ItemChange::kAxe);
    EXPECT_EQ(ItemChange::instance.get(), itemChange);
}

TEST_F(ItemChangeTest, OfSwitchesLessThanTheWaitApartTheLastRequestWins) {
    settle();
    itemChange->SwitchToGun();
    frames(5);
    itemChange->SwitchAxe();
    // The gun's own switch would end on the 16th frame after its request, the pass with index 10
    // here, so each frame is checked and not just the last.
    for (int frame = 0; frame < 30; ++frame) {
        frames(1);
        EXPECT_NE(shownItem(), ItemChange::kGun) << "frame " << frame;
    }
    EXPECT_EQ(shownItem(), ItemChange::kAxe);
}

struct Wrap {
    const char* what;
    int requested;
    bool loopItems;
    int held;
};

class ItemWrapTest : public ItemChangeTest, public ::testing::WithParamInterface<Wrap> {};

TEST_P(ItemWrapTest, AnIndexPastAnEndWrapsOrStops) {
    const Wrap wrap = GetParam();
    itemChange->LoopItems = wrap.loopItems;
    // Index 1 is neither end, so arriving at 0 or at 3 is a real change in each case.
    itemChange->ItemIdInt = ItemChange::kEmptyHands;
    settle();
    itemChange->ItemIdInt = wrap.requested;
    // The index is corrected within one frame, while the item shown follows only once the switch
    // is over.
    frames(1);
    EXPECT_EQ(itemChange->ItemIdInt, wrap.held);
    frames(20);
    EXPECT_EQ(shownItem(), wrap.held);
}

// With four items, -1 loops to 3 and 4 loops to 0; without looping they stop at 0 and 3.
INSTANTIATE_TEST_SUITE_P(Ends, ItemWrapTest,
                         ::testing::Values(Wrap{"before the first, looping", -1, true, 3},
                                           Wrap{"before the first, stopping", -1, false, 0},
                                           Wrap{"past the last, looping", 4, true, 0},
                                           Wrap{"past the last, stopping", 4, false, 3}));

struct Switch {
    const char* what;
    const char* operation;
    int shown;
};

class SwitchOperationTest : public ItemChangeTest, public ::testing::WithParamInterface<Switch> {};

// Called by name, as a pickup action or a button bound in the scene calls them.
TEST_P(SwitchOperationTest, EachSwitchShowsItsItem) {
    const Switch change = GetParam();
    // No operation in the table leads to empty hands, so each case has to make a real switch.
    itemChange->ItemIdInt = ItemChange::kEmptyHands;
    settle();
    const engine::ClassInfo* info = engine::Registry::global().find("ItemChange");
    // The asserts end the test before a missing class or operation is dereferenced.
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->op(change.operation), nullptr);
    info->op(change.operation)->call(*itemChange, {});
    frames(20);
    EXPECT_EQ(shownItem(), change.shown);
}

INSTANTIATE_TEST_SUITE_P(Operations, SwitchOperationTest,
                         ::testing::Values(Switch{"the lantern", "SwitchToLight", 0},
                                           Switch{"the gun", "SwitchToGun", 2},
                                           Switch{"the axe", "SwitchAxe", 3}));

TEST_F(ItemChangeTest, TheHideKeyKeepsTheArmsDownAcrossSwitchesUntilPressedAgain) {
    settle();
    pressHide();
    EXPECT_TRUE(armsLowered());
    EXPECT_TRUE(itemChange->DefiniteHide);
    itemChange->SwitchToGun();
    // Twenty frames outlast the switch, which would otherwise raise the arms at its end; the hide
    // flag has to outrank that.
    frames(20);
    EXPECT_EQ(shownItem(), ItemChange::kGun) << "the items still swap";
    EXPECT_TRUE(armsLowered());
    pressHide();
    EXPECT_FALSE(armsLowered());
    EXPECT_FALSE(itemChange->DefiniteHide);
}

TEST_F(ItemChangeTest, RequestingTheHeldItemStartsNothing) {
    settle();
    itemChange->SwitchToLight();
    // Checked in every frame, because arms lowered by an unwanted switch would be up again by the
    // end of the loop.
    for (int frame = 0; frame < 20; ++frame) {
        frames(1);
        EXPECT_FALSE(armsLowered()) << "frame " << frame;
    }
    EXPECT_EQ(shownItem(), ItemChange::kLantern);
}

TEST_F(ItemChangeTest, ASwitchWaitsOutAPause) {
    settle();
    itemChange->SwitchToGun();
    frames(1);
    // The switch has already started. Fifty frames at time scale 0 add nothing to its wait, so the
    // full 15 frames of 0.02 seconds are still due afterwards.
    engine::Time::setTimeScale(0.f);
    frames(50);
    EXPECT_EQ(shownItem(), ItemChange::kLantern);
    engine::Time::setTimeScale(1.f);
    frames(15);
    EXPECT_EQ(shownItem(), ItemChange::kGun);
}

// What happens after the first frame, once the starting item and the chapter's items have been
// set.
enum class Then { Nothing, PickUpGun, SwitchToLantern, PickUpNothing };

struct Offer {
    const char* what;
    int startingItem;
    std::vector<int> carried;  // the chapter's
    Then then;
    std::array<bool, 4> offered;  // lantern, hands, gun, axe
    const char* warning;          // null: none
};

// GoogleTest finds this overload by the argument's type and prints a failing case by its
// description.
void PrintTo(const Offer& c, std::ostream* os) {
    *os << c.what;
}

// Each item has a control of its own, authored active; only those of the items carried show.
class ItemOfferTest : public ItemChangeTest, public ::testing::WithParamInterface<Offer> {
protected:
    // Controls are made in the order of the items, so one index picks an item, its control and its
    // entry in offered.
    ItemOfferTest() {
        for (SceneObject* item : items)
            controls.push_back(&engine.createObject(item->name() + "Button"));
        itemChange->ItemControls = {{controls[0]}, {controls[1]}, {controls[2]}, {controls[3]}};
    }
    std::vector<SceneObject*> controls;
};

TEST_P(ItemOfferTest, OnlyTheCarriedItemsControlsShow) {
    const Offer& c = GetParam();
    // Capturing starts before the first frame, so that a warning about a bad index in Carried is
    // caught too.
    engine::LogCapture log;
    itemChange->ItemIdInt = c.startingItem;
    itemChange->Carried = c.carried;
    frames(1);
    switch (c.then) {
        case Then::Nothing:
            break;
        case Then::PickUpGun:
            itemChange->Carry(ItemChange::kGun);
            break;
        case Then::SwitchToLantern:
            itemChange->SwitchToLight();
            break;
        case Then::PickUpNothing:
            // Valid indices are 0 to 3, so 7 has to be refused with the expected warning.
            itemChange->Carry(7);
            break;
    }
    frames(1);
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->activeSelf(), c.offered[i]) << controls[i]->name();
    if (c.warning) {
        EXPECT_TRUE(log.contains(c.warning)) << c.warning;
    } else {
        EXPECT_FALSE(log.contains("ItemChange"));
    }
    settle();
    // Carrying an item does not put it in the hands; only the explicit switch changes what is
    // shown.
    EXPECT_EQ(shownItem(), c.then == Then::SwitchToLantern ? ItemChange::kLantern : c.startingItem);
}

// The starting item's control shows in every case, though Carried never lists it; the bad indices
// 5 and 7 leave the other controls hidden.
INSTANTIATE_TEST_SUITE_P(
    Offers, ItemOfferTest,
    ::testing::Values(Offer{"the starting item is offered from the start",
                            ItemChange::kLantern,
                            {},
                            Then::Nothing,
                            {true, false, false, false},
                            nullptr},
                      Offer{"what the chapter carries is offered from the start",
                            ItemChange::kEmptyHands,
                            {ItemChange::kGun},
                            Then::Nothing,
                            {false, true, true, false},
                            nullptr},
                      Offer{"a pickup offers its item from then on",
                            ItemChange::kEmptyHands,
                            {},
                            Then::PickUpGun,
                            {false, true, true, false},
                            nullptr},
                      Offer{"switching to an item carries it",
                            ItemChange::kEmptyHands,
                            {},
                            Then::SwitchToLantern,
                            {true, true, false, false},
                            nullptr},
                      Offer{"a pickup of no item is logged and offers nothing",
                            ItemChange::kEmptyHands,
                            {},
                            Then::PickUpNothing,
                            {false, true, false, false},
                            "ItemChange on /Player/Pivot/Arms: no item 7 to carry (Items 0..3)"},
                      Offer{"a chapter's item that is not there is logged",
                            ItemChange::kEmptyHands,
                            {5},
                            Then::Nothing,
                            {false, true, false, false},
                            "ItemChange on /Player/Pivot/Arms: no item 5 to carry (Items 0..3)"}));

}  // namespace
}  // namespace firstPerson::testing
