#include "player/ItemChange.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace firstPerson {

REGISTER_BEHAVIOUR(ItemChange);

void ItemChange::reflect(engine::Reflector<ItemChange>& r) {
    r.field("ani", &ItemChange::ani)
        .field("LoopItems", &ItemChange::LoopItems)
        .field("Items", &ItemChange::Items)
        .field("ItemControls", &ItemChange::ItemControls)
        .field("Carried", &ItemChange::Carried)
        .field("ItemIdInt", &ItemChange::ItemIdInt)
        .op("SwitchToLight", &ItemChange::SwitchToLight)
        .op("SwitchToGun", &ItemChange::SwitchToGun)
        .op("SwitchAxe", &ItemChange::SwitchAxe)
        .op("Hide", &ItemChange::Hide)
        .op("Carry", &ItemChange::Carry);
}

void ItemChange::start() {
    instance = this;
    if (!ani) ani = getComponent<engine::Animator>();
    DefiniteHide = false;
    ItemChangeLogo = false;
    ChangeItemInt = 1;
    MaxItems = static_cast<int>(Items.size()) - 1;
    if (ItemControls.size() > Items.size()) {
        engine::Log::warning("ItemChange on " + object().path() + ": " +
                             std::to_string(ItemControls.size()) + " lists of ItemControls for " +
                             std::to_string(Items.size()) + " Items; the extra ones never show");
    }
    for (int item = 0; item < static_cast<int>(ItemControls.size()); ++item)
        showControls(item, false);
    for (int item : std::vector<int>(Carried))
        Carry(item);
    // A starting index past the ends is carried once the first frame has wrapped it.
    if (itemAt(ItemIdInt)) Carry(ItemIdInt);
    // The starting item shows once the first switch has run its course.
    startSequence(ItemChangeObject());
}

void ItemChange::update() {
    if (ani && engine::Input::getKeyDown(engine::Key::H)) Hide(!ani->getBool("Hide"));
    wrapItemIndex();
    if (ItemIdInt != ChangeItemInt) {
        ChangeItemInt = ItemIdInt;
        Carry(ItemIdInt);
        startSequence(ItemChangeObject());
    }
}

void ItemChange::Carry(int item) {
    if (!itemAt(item)) {
        engine::Log::warning("ItemChange on " + object().path() + ": no item " +
                             std::to_string(item) + " to carry (Items 0.." +
                             std::to_string(static_cast<int>(Items.size()) - 1) + ")");
        return;
    }
    if (!carries(item)) Carried.push_back(item);
    showControls(item, true);
}

bool ItemChange::carries(int item) const {
    return std::find(Carried.begin(), Carried.end(), item) != Carried.end();
}

void ItemChange::showControls(int item, bool shown) {
    if (item < 0 || static_cast<std::size_t>(item) >= ItemControls.size()) return;
    for (const engine::Ref<engine::SceneObject>& control :
         ItemControls[static_cast<std::size_t>(item)])
        engine::show(control, shown);
}

void ItemChange::Hide(bool hide) {
    DefiniteHide = hide;
    if (ani) ani->setBool("Hide", hide);
}

void ItemChange::wrapItemIndex() {
    if (ItemIdInt < 0) ItemIdInt = LoopItems ? MaxItems : 0;
    if (ItemIdInt > MaxItems) ItemIdInt = LoopItems ? 0 : MaxItems;
}

// Switches started less than the wait apart each end here, and each shows the index current
// at that moment, so the last request wins.
void ItemChange::showRequestedItem() {
    for (int i = 0; i <= MaxItems; ++i) {
        if (engine::SceneObject* item = itemAt(i)) item->setActive(false);
    }
    if (engine::SceneObject* held = itemAt(ItemIdInt)) held->setActive(true);
}

// A request made after this frame's wrap may still be out of range: it names no object.
engine::SceneObject* ItemChange::itemAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Items.size()) return nullptr;
    return Items[static_cast<std::size_t>(index)].get();
}

void ItemChange::lowerArms(bool lowered) {
    if (!DefiniteHide && ani) ani->setBool("Hide", lowered);
}

engine::Sequence ItemChange::ItemChangeObject() {
    lowerArms(true);
    co_await engine::wait(0.3);
    showRequestedItem();
    if (!ItemChangeLogo) startSequence(ItemLogoChange());
    lowerArms(false);
}

// The window after a switch in which the held item's icon would change; nothing draws the
// icon yet, but the window keeps a second icon change from starting inside it.
engine::Sequence ItemChange::ItemLogoChange() {
    ItemChangeLogo = true;
    co_await engine::wait(0.5);
    co_await engine::wait(0.1);
    ItemChangeLogo = false;
}

}  // namespace firstPerson
