#pragma once

#include "platform/core/SceneObject.h"

// The pause, resume and home steps that the game manager and the mission manager share.
void pause(const engine::Ref<engine::SceneObject>& pausePanel);
void resume(const engine::Ref<engine::SceneObject>& pausePanel);
void goHome();
