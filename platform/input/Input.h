#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/Key.h"
#include "platform/input/Touch.h"

namespace engine {

enum class CursorLockMode { None, Locked, Confined };

// What game code reads of the player's input, as the current frame sees it. Input fed between
// two frames shows in the next one: a key pressed then counts as pressed in that frame only.
//
// Axes, each from -1 to 1 (the mouse axes unbounded):
//   "Horizontal"  A/D and Left/Right arrows, the virtual joystick, a held axis
//   "Vertical"    S/W and Down/Up arrows, the virtual joystick, a held axis
//   "Mouse X", "Mouse Y"   the mouse motion of this frame
// Where several sources give an axis a value, the one of the largest magnitude wins. getAxis
// eases the keyboard's part toward its target (3 units a second, snapping through 0 on a
// reversal); getAxisRaw takes it as -1, 0 or 1. Unknown names read as 0.
// Buttons: "Jump" (Space), "Fire1" (the left mouse button), and any name fed as a button.
class Input {
public:
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);

    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);
    static bool anyKey();

    static int touchCount();
    // The touch at list index `index` (0 .. touchCount() - 1), in the order the fingers went down.
    static const Touch& touch(int index);
    static const std::vector<Touch>& touches();

    static glm::vec2 mousePosition();
    static bool getMouseButton(int button);

    static CursorLockMode cursorLockMode();
    static void setCursorLockMode(CursorLockMode mode);
    static bool cursorVisible();
    static void setCursorVisible(bool visible);
};

}  // namespace engine
