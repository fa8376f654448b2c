#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"

namespace engine {

class VirtualJoystick;

// The input state behind Input, and the side that feeds it: the window frontend with real
// devices, the scenario runner with scripted ones. Whatever is fed between two frames is taken
// in at the start of the next (its input phase), which is what "pressed in this frame" means.
// Fingers are fed here once: a touch goes to the touch list and to the UI's queue alike.
class InputSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Input;

    // The input of the current engine, added on first use.
    static InputSystem& current();

    // With the keyboard's defaults: the axes on A/D, W/S and the arrows, "Jump" on Space,
    // "Fire1" on the left mouse button.
    InputSystem();

    // --- feeding
    void keyDown(Key key);
    void keyUp(Key key);
    void buttonDown(std::string_view name);
    void buttonUp(std::string_view name);
    // Holds an axis at `value` (clamped to -1..1) until set again; 0 lets it go.
    void setAxis(std::string_view name, float value);
    // Adds to "Mouse X" and "Mouse Y" for the next frame only, in axis units (the frontend
    // turns pixels into them).
    void moveMouse(glm::vec2 axes);
    void setMousePosition(glm::vec2 position);
    // A mouse button; the left one also presses the UI at the mouse position, as pointer
    // PointerEvent::kMousePointerId.
    void mouseButtonDown(int button);
    void mouseButtonUp(int button);
    // A finger: the touch list of the next frame, and the UI in that frame.
    void touchDown(int fingerId, glm::vec2 position);
    void touchMove(int fingerId, glm::vec2 position);
    void touchUp(int fingerId, glm::vec2 position);

    // --- what Input reads
    float axis(std::string_view name, bool raw) const;
    bool button(std::string_view name) const;
    bool buttonPressed(std::string_view name) const;
    bool buttonReleased(std::string_view name) const;
    // Whether `name` is one of the buttons the game reads ("Jump", "Fire1").
    bool hasButton(std::string_view name) const { return keysOfButton(name) != nullptr; }
    bool key(Key key) const { return held_.contains(key); }
    bool keyPressed(Key key) const { return pressed_.contains(key); }
    bool keyReleased(Key key) const { return released_.contains(key); }
    bool anyKey() const { return !held_.empty(); }
    const std::vector<Touch>& touches() const { return touches_; }
    glm::vec2 mousePosition() const { return mousePosition_; }
    CursorLockMode cursorLockMode() const { return cursorLockMode_; }
    void setCursorLockMode(CursorLockMode mode) { cursorLockMode_ = mode; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }

    // Joysticks add their axes while they are enabled.
    void addJoystick(VirtualJoystick& joystick);
    void removeJoystick(VirtualJoystick& joystick);

    void input() override;

private:
    struct Finger {
        glm::vec2 position{0.f};
        glm::vec2 lastFrame{0.f};  // its position in the touch list of the last frame
        bool began = false;        // since the last frame
        bool moved = false;
        bool ended = false;
        bool gone = false;  // shown as Ended already; leaves the list at the next frame
    };
    struct KeyAxis {
        Key negative;
        Key positive;
        Key negativeAlt;
        Key positiveAlt;
        float eased = 0.f;
    };

    float keyboardAxis(const KeyAxis& keys) const;
    void easeKeyboardAxes(float seconds);
    void takeInFingers();
    const std::vector<Key>* keysOfButton(std::string_view name) const;

    // Held: up to date at once. Pressed and released: taken in at the frame's start.
    std::set<Key> held_;
    std::set<Key> pressed_, released_, pendingPressed_, pendingReleased_;
    std::set<std::string, std::less<>> heldButtons_;
    std::set<std::string, std::less<>> pressedButtons_, releasedButtons_;
    std::set<std::string, std::less<>> pendingPressedButtons_, pendingReleasedButtons_;
    std::map<std::string, float, std::less<>> heldAxes_;
    std::map<std::string, KeyAxis, std::less<>> keyAxes_;
    std::map<std::string, std::vector<Key>, std::less<>> buttonKeys_;
    glm::vec2 mouseMotion_{0.f}, pendingMouseMotion_{0.f};
    glm::vec2 mousePosition_{0.f};
    std::map<int, Finger> fingers_;
    std::vector<int> fingerOrder_;
    std::vector<Touch> touches_;
    std::vector<Ref<VirtualJoystick>> joysticks_;
    CursorLockMode cursorLockMode_ = CursorLockMode::None;
    bool cursorVisible_ = true;
};

}  // namespace engine
