#include "player/ItemChange.h"

#include "platform/input/Input.h"

namespace Tallowmere {

REGISTER_BEHAVIOUR(ItemChange);

void ItemChange::reflect(engine::Reflector<ItemChange>& r) {
    r.field("ani", &ItemChange::ani)
        .field("LoopItems", &ItemChange::LoopItems)
        .field("Items", &ItemChange::Items)
        .field("ItemIdInt", &ItemChange::ItemIdInt)
        .op("SwitchToLight", &ItemChange::SwitchToLight)
        .op("SwitchToGun", &ItemChange::SwitchToGun)
        .op("SwitchAxe", &ItemChange::SwitchAxe)
        .op("Hide", &ItemChange::Hide);
}

void ItemChange::start() {
    instance = this;
    if (!ani) ani = getComponent<engine::Animator>();
    DefiniteHide = false;
    ItemChangeLogo = false;
    ChangeItemInt = 1;
    MaxItems = static_cast<int>(Items.size()) - 1;
    // The starting item shows once the first switch has run its course.
    startSequence(ItemChangeObject());
}

void ItemChange::update() {
    if (ani && engine::Input::getKeyDown(engine::Key::H)) Hide(!ani->getBool("Hide"));
    wrapItemIndex();
    if (ItemIdInt != ChangeItemInt) {
        ChangeItemInt = ItemIdInt;
        startSequence(ItemChangeObject());
    }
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

}  // namespace Tallowmere
