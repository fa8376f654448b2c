#pragma once

#include <string_view>

#include "platform/core/SceneObject.h"

// The steps of the pause and outcome panels that the game, mission and level managers share.
void pause(const engine::Ref<engine::SceneObject>& pausePanel);
void resume(const engine::Ref<engine::SceneObject>& pausePanel);
void goHome();
// Replay: the button sound, the banner hidden, and `scene` loaded again (none when empty).
void replay(std::string_view scene);
// The privacy-policy link, one and the same from the menu and from the first scene's privacy
// prompt: the button sound, then the publisher's page. The ad manager opens it whether or not
// the terms were accepted yet, since the player reads the policy before accepting.
void openPrivacyPolicy();
