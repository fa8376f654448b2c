#pragma once

#include "platform/core/Application.h"
#include "platform/core/Registry.h"

// A control that quits the application at once.
class closedemo : public engine::Behaviour {
public:
    void CloseDemo() { engine::Application::quit(); }
    static void reflect(engine::Reflector<closedemo>& r) {
        r.op("CloseDemo", &closedemo::CloseDemo);
    }
};
