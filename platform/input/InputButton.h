#pragma once

#include <string>

#include "platform/core/Registry.h"
#include "platform/input/Key.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

// An on-screen control that stands for an input button or a key: while a finger is on it, the
// named button (the jump button holds "Jump") and the key (the reload button holds R) are held,
// as if pressed on a keyboard, so the behaviours that read them need no second way in. Either
// may be left empty. Disabling the control lets go of both.
class InputButton : public Behaviour, public PointerHandler {
public:
    std::string button;
    Key key = Key::None;

    bool isHeld() const { return pointerId_ != kNoPointer; }

    void onDisable() override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static void reflect(Reflector<InputButton>& r);

private:
    static constexpr int kNoPointer = -1000;

    void release();

    int pointerId_ = kNoPointer;
};

}  // namespace engine
