/*
 * Ties the game's frozen or running state to the visibility of the pause panel. Each frame handles
 * the back key first and then compares the panel with the state last followed, so a change made by
 * any other code is picked up the same way.
 */
#include "player/MENU.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "player/PlayerController.h"

namespace firstPerson {

REGISTER_BEHAVIOUR(MENU);

void MENU::reflect(engine::Reflector<MENU>& r) {
    r.field("MenuPanel", &MENU::MenuPanel)
        .field("ani", &MENU::ani)
        .field("Player", &MENU::Player)
        .field("BackKey", &MENU::BackKey)
        .field("PauseButton", &MENU::PauseButton)
        .field("ResumeButton", &MENU::ResumeButton);
}

void MENU::update() {
    if (engine::Input::getKeyDown(BackKey)) pressBackKey();
    followPanel();
}

bool MENU::panelShown() const {
    // A panel under an inactive parent counts as hidden, and so does a missing one.
    return MenuPanel && MenuPanel->activeInHierarchy();
}

void MENU::pressBackKey() {
    const bool shown = panelShown();
    engine::Button* button = shown ? ResumeButton.get() : PauseButton.get();
    if (button) {
        // A button a panel covers (the pause button under an outcome panel) is out of a
        // finger's reach, and so out of the back key's.
        if (button->reachable()) button->click();
        // An unreachable button still ends the key press here; the panel is toggled directly only
        // when no button is set.
        return;
    }
    engine::show(MenuPanel, !shown);
}

void MENU::followPanel() {
    const bool shown = panelShown();
    // Only a change passes, so a panel hidden from the outset never triggers `closeMenu`.
    if (shown == followedShown_) return;
    followedShown_ = shown;
    shown ? openMenu() : closeMenu();
}

void MENU::closeMenu() {
    setPlayerCanMove(true);
    engine::Input::setCursorVisible(false);
    engine::Input::setCursorLockMode(engine::CursorLockMode::Locked);
    // Resuming sets the scale to 1, whatever it was before the pause.
    engine::Time::setTimeScale(1.f);
    if (ani) ani->setBool("START", false);
}

void MENU::openMenu() {
    setPlayerCanMove(false);
    engine::Input::setCursorVisible(true);
    engine::Input::setCursorLockMode(engine::CursorLockMode::None);
    engine::Time::setTimeScale(0.f);
    if (ani) ani->setBool("START", true);
}

void MENU::setPlayerCanMove(bool canMove) {
    if (Player) Player->canMove = canMove;
}

}  // namespace firstPerson
