#include "player/MENU.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "player/PlayerController.h"

namespace Tallowmere {

REGISTER_BEHAVIOUR(MENU);

void MENU::reflect(engine::Reflector<MENU>& r) {
    r.field("MenuPanel", &MENU::MenuPanel)
        .field("ani", &MENU::ani)
        .field("Player", &MENU::Player)
        .field("BackKey", &MENU::BackKey);
}

void MENU::update() {
    if (!engine::Input::getKeyDown(BackKey)) return;
    if (MenuPanel && MenuPanel->activeInHierarchy()) {
        closeMenu();
    } else {
        openMenu();
    }
}

void MENU::closeMenu() {
    MenuPanel->setActive(false);
    setPlayerCanMove(true);
    engine::Input::setCursorVisible(false);
    engine::Input::setCursorLockMode(engine::CursorLockMode::Locked);
    engine::Time::setTimeScale(1.f);
    if (ani) ani->setBool("START", false);
}

void MENU::openMenu() {
    if (MenuPanel) MenuPanel->setActive(true);
    setPlayerCanMove(false);
    engine::Input::setCursorVisible(true);
    engine::Input::setCursorLockMode(engine::CursorLockMode::None);
    engine::Time::setTimeScale(0.f);
    if (ani) ani->setBool("START", true);
}

void MENU::setPlayerCanMove(bool canMove) {
    if (Player) Player->canMove = canMove;
}

}  // namespace Tallowmere
