#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/input/Key.h"
#include "platform/ui/Button.h"

namespace firstPerson {

class PlayerController;

// The back key's pause, one with the pause button's: the pause panel being shown is the one
// "paused" there is. The back key presses what a finger would, the panel's resume button while
// it is shown and the pause button otherwise, so the scene's managers pause and resume as they
// do for a tap; whoever shows or hides the panel, this then freezes or resumes the game and
// takes the player's controls away or gives them back.
class MENU : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> MenuPanel;
    engine::Ref<engine::Animator> ani;  // the menu's animation, behind "START"
    engine::Ref<PlayerController> Player;
    engine::Key BackKey = engine::Key::Escape;
    engine::Ref<engine::Button> PauseButton;
    engine::Ref<engine::Button> ResumeButton;

    void update() override;

    static void reflect(engine::Reflector<MENU>& r);

private:
    bool panelShown() const;
    void pressBackKey();
    void followPanel();
    void closeMenu();
    void openMenu();
    void setPlayerCanMove(bool canMove);

    bool followedShown_ = false;
};

}  // namespace firstPerson
