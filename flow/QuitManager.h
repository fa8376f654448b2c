#pragma once

#include "platform/core/Application.h"
#include "platform/core/Registry.h"

// The scene "QuitGame" exists to end the application before its first frame.
class QuitManager : public engine::Behaviour {
public:
    void start() override { engine::Application::quit(); }
    static void reflect(engine::Reflector<QuitManager>&) {}
};
