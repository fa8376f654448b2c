#pragma once

#include "platform/core/Registry.h"

// Turns its object with the mouse while "Fire1" is held, hiding and locking the cursor, and
// snaps it back to no rotation the moment the button is let go.
class RotateObject : public engine::Behaviour {
public:
    float Sensitivity = 0.f;  // nothing turns until the scene sets it
    bool isRotating = false;

    void update() override;

    void RotateOBJ();
    void ReturnRotateOBJ();
    void HideMouse();

    static void reflect(engine::Reflector<RotateObject>& r);
};
