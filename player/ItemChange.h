#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"

namespace firstPerson {

// The item the player holds, one of a fixed list: a switch lowers the arms, swaps the visible
// item object after a short wait and raises them again; the hide toggle keeps them lowered.
// Other behaviours change the item through `instance` and read `ItemIdInt`. Only the items the
// player carries are offered: an item's controls show from its pickup on (or from the start,
// for what the chapter starts with), and an item once held is carried.
class ItemChange : public engine::Behaviour {
public:
    // Held-item indices, shared with the controller's choice of animation controller.
    static constexpr int kLantern = 0;
    static constexpr int kEmptyHands = 1;
    static constexpr int kGun = 2;
    static constexpr int kAxe = 3;

    static inline engine::Ref<ItemChange> instance;

    engine::Ref<engine::Animator> ani;
    bool LoopItems = true;
    std::vector<engine::Ref<engine::SceneObject>> Items;
    // The on-screen controls of each item, by the same index (the lantern's button; the gun's
    // button, fire and reload): shown while the player carries the item, hidden before.
    std::vector<std::vector<engine::Ref<engine::SceneObject>>> ItemControls;
    // The items the player carries: the chapter's from its start, then each picked up or held.
    std::vector<int> Carried;
    int ItemIdInt = 0;
    bool DefiniteHide = false;

    void start() override;
    void update() override;

    // The switches only name the item; the next frame's check starts the visible change.
    void SwitchToLight() { ItemIdInt = kLantern; }
    void SwitchToGun() { ItemIdInt = kGun; }
    void SwitchAxe() { ItemIdInt = kAxe; }
    void Hide(bool hide);
    // A pickup's: the player has the item from now on, and its controls show.
    void Carry(int item);
    bool carries(int item) const;

    static void reflect(engine::Reflector<ItemChange>& r);

private:
    void wrapItemIndex();
    void showControls(int item, bool shown);
    void showRequestedItem();
    engine::SceneObject* itemAt(int index) const;
    void lowerArms(bool lowered);
    engine::Sequence ItemChangeObject();
    engine::Sequence ItemLogoChange();

    int MaxItems = -1;
    int ChangeItemInt = 1;
    bool ItemChangeLogo = false;
};

}  // namespace firstPerson
