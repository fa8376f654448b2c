#pragma once

#include <functional>
#include <vector>

#include "platform/core/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace engine {

// A button: a tap (press and release over it) while it is operable clicks it. A click runs the
// scene's onClick bindings, then the listeners code added.
class Button : public Selectable {
public:
    SceneEvent onClick;

    void addListener(std::function<void()> listener);
    // Clears the scene's bindings and the code listeners alike, so a listener added afterwards is
    // the button's only click handler (the cross-promotion icon replaces its handler this way).
    void removeAllListeners();
    // Runs the click handlers now, whatever the button's state; a finger's click goes through
    // onPointerClick, which checks that the button is operable.
    void click();
    // Operable and the topmost control under its middle: what a finger laid on it would press.
    // A back key presses a button only so, never one that a panel covers.
    bool reachable() const;

    void onPointerClick(const PointerEvent& event) override;

    static void reflect(Reflector<Button>& r);

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
