#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/input/Key.h"

namespace Tallowmere {

class PlayerController;

// The back key's pause: each press opens or closes the pause panel, freezing or resuming the
// game and taking the player's controls away or giving them back.
class MENU : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> MenuPanel;
    engine::Ref<engine::Animator> ani;  // the menu's animation, behind "START"
    engine::Ref<PlayerController> Player;
    engine::Key BackKey = engine::Key::Escape;

    void update() override;

    static void reflect(engine::Reflector<MENU>& r);

private:
    void closeMenu();
    void openMenu();
    void setPlayerCanMove(bool canMove);
};

}  // namespace Tallowmere
