/*
 * Gathers device input between frames and answers the game's questions about it. Feeding methods
 * change the held state at once and note presses, releases and mouse motion in pending members;
 * input() then swaps those into the members read during the frame, eases the keyboard axes and
 * rebuilds the touch list. Finger events, and the left button through mouseButtonDown and
 * mouseButtonUp, go on to UiSystem as they are fed. input() has to run once a frame before the
 * game reads, or presses would linger and touches go stale.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/input/VirtualJoystick.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UiSystem.h"

namespace engine {
namespace {

// How fast getAxis moves the keyboard's part of an axis, in units a second.
constexpr float kKeyboardAxisSpeed = 3.f;

// Compares by size and keeps the sign: -0.8 replaces 0.5. On a tie the earlier value stays.
void keepLargest(float& best, float candidate) {
    if (std::abs(candidate) > std::abs(best)) best = candidate;
}

// The sum works because Mouse0, Mouse1 and Mouse2 stand next to each other in the key list; their
// order there must not change.
std::optional<Key> mouseButtonKey(int button) {
    if (button < 0 || button > 2) return std::nullopt;
    return static_cast<Key>(static_cast<int>(Key::Mouse0) + button);
}

}  // namespace

InputSystem::InputSystem() {
    keyAxes_["Horizontal"] = {Key::A, Key::D, Key::LeftArrow, Key::RightArrow};
    keyAxes_["Vertical"] = {Key::S, Key::W, Key::DownArrow, Key::UpArrow};
    buttonKeys_["Jump"] = {Key::Space};
    buttonKeys_["Fire1"] = {Key::Mouse0};
}

InputSystem& InputSystem::current() {
    return Engine::current().ensureSystem<InputSystem>();
}

// ---------------------------------------------------------------------------------------------
// Feeding

void InputSystem::keyDown(Key key) {
    // A key already held (the keyboard's auto-repeat) is not pressed again.
    if (key == Key::None || !held_.insert(key).second) return;
    // A key pressed and released between two frames ends up in both pending sets, so the next
    // frame reports both edges although the key is no longer held.
    pendingPressed_.insert(key);
}

// A release without a press before it is dropped, so keyReleased does not report a key that was
// never down.
void InputSystem::keyUp(Key key) {
    if (held_.erase(key) == 0) return;
    pendingReleased_.insert(key);
}

// The name need not be in buttonKeys_; a button fed by name is held and reported on its own, apart
// from any keys.
void InputSystem::buttonDown(std::string_view name) {
    if (!heldButtons_.emplace(name).second) return;
    pendingPressedButtons_.emplace(name);
}

void InputSystem::buttonUp(std::string_view name) {
    auto found = heldButtons_.find(name);
    if (found == heldButtons_.end()) return;
    heldButtons_.erase(found);
    pendingReleasedButtons_.emplace(name);
}

void InputSystem::setAxis(std::string_view name, float value) {
    // NaN is caught first because clamp would let it through. A value of 5 is held as 1.
    const float held = std::isnan(value) ? 0.f : std::clamp(value, -1.f, 1.f);
    auto found = heldAxes_.find(name);
    if (held == 0.f) {
        // Letting go erases the entry, so heldAxes_ holds nothing but non-zero values.
        if (found != heldAxes_.end()) heldAxes_.erase(found);
    } else if (found != heldAxes_.end()) {
        found->second = held;
    } else {
        heldAxes_.emplace(name, held);
    }
}

void InputSystem::moveMouse(glm::vec2 axes) {
    // Moves add up until the next frame: (0.2, 0) and then (0.3, 0) read as 0.5 on "Mouse X".
    pendingMouseMotion_ += axes;
}

void InputSystem::setMousePosition(glm::vec2 position) {
    mousePosition_ = position;
    if (key(Key::Mouse0)) UiSystem::current().pointerMove(PointerEvent::kMousePointerId, position);
}

void InputSystem::mouseButtonDown(int button) {
    const std::optional<Key> buttonKey = mouseButtonKey(button);
    // A repeated press stops here, before the UI, so pointerDown and pointerUp stay paired.
    if (!buttonKey || key(*buttonKey)) return;
    keyDown(*buttonKey);
    if (button == 0) UiSystem::current().pointerDown(PointerEvent::kMousePointerId, mousePosition_);
}

void InputSystem::mouseButtonUp(int button) {
    const std::optional<Key> buttonKey = mouseButtonKey(button);
    if (!buttonKey || !key(*buttonKey)) return;
    keyUp(*buttonKey);
    if (button == 0) UiSystem::current().pointerUp(PointerEvent::kMousePointerId, mousePosition_);
}

void InputSystem::touchDown(int fingerId, glm::vec2 position) {
    // An id still in the list keeps its place in fingerOrder_ and starts over as a new press;
    // pushing it again would list the finger twice.
    auto [entry, added] = fingers_.try_emplace(fingerId);
    if (added) fingerOrder_.push_back(fingerId);
    entry->second = Finger{position, position, true, false, false};
    UiSystem::current().pointerDown(fingerId, position);
}

void InputSystem::touchMove(int fingerId, glm::vec2 position) {
    auto found = fingers_.find(fingerId);
    // Moves of an unknown finger, or of one already lifted, are ignored and do not reach the UI.
    if (found == fingers_.end() || found->second.ended) return;
    found->second.position = position;
    found->second.moved = true;
    UiSystem::current().pointerMove(fingerId, position);
}

void InputSystem::touchUp(int fingerId, glm::vec2 position) {
    auto found = fingers_.find(fingerId);
    if (found == fingers_.end() || found->second.ended) return;
    found->second.position = position;
    // The entry is only marked here. takeInFingers still has to show it as Ended before it can be
    // erased.
    found->second.ended = true;
    UiSystem::current().pointerUp(fingerId, position);
}

void InputSystem::addJoystick(VirtualJoystick& joystick) {
    // Removing first keeps each joystick in the list once, however often it is added.
    removeJoystick(joystick);
    joysticks_.emplace_back(&joystick);
}

void InputSystem::removeJoystick(VirtualJoystick& joystick) {
    std::erase_if(joysticks_, [&](const Ref<VirtualJoystick>& entry) {
        // Entries whose reference has become empty are swept out on the way.
        return !entry || entry.get() == &joystick;
    });
}

// ---------------------------------------------------------------------------------------------
// The frame

void InputSystem::input() {
    // Each exchange hands the gathered input to this frame and leaves the pending member empty, so
    // a press, a release or a mouse move lasts exactly one frame.
    pressed_ = std::exchange(pendingPressed_, {});
    released_ = std::exchange(pendingReleased_, {});
    pressedButtons_ = std::exchange(pendingPressedButtons_, {});
    releasedButtons_ = std::exchange(pendingReleasedButtons_, {});
    mouseMotion_ = std::exchange(pendingMouseMotion_, glm::vec2{0.f});
    easeKeyboardAxes(Engine::current().clock().realFrameTime);
    takeInFingers();
}

// A finger lifted shows once more, as Ended, then leaves the list; the others keep their place
// in the order they went down.
void InputSystem::takeInFingers() {
    // Fingers shown as Ended in the last frame go first, from the map and the order list together;
    // the at() below relies on the two matching.
    std::erase_if(fingerOrder_, [&](int id) {
        auto found = fingers_.find(id);
        if (found == fingers_.end() || !found->second.gone) return false;
        fingers_.erase(found);
        return true;
    });
    touches_.clear();
    for (int id : fingerOrder_) {
        Finger& finger = fingers_.at(id);
        TouchPhase phase = TouchPhase::Stationary;
        // Ended is tested before Began, so a tap that went down and up between two frames shows
        // once, as Ended, with a delta of 0.
        if (finger.ended) {
            phase = TouchPhase::Ended;
        } else if (finger.began) {
            phase = TouchPhase::Began;
        } else if (finger.moved) {
            phase = TouchPhase::Moved;
        }
        // Measured from the last frame's position, not from the last move: from (100, 50) by way
        // of (120, 50) to (130, 50) gives (30, 0).
        const glm::vec2 delta = finger.began ? glm::vec2{0.f} : finger.position - finger.lastFrame;
        touches_.push_back({id, finger.position, delta, phase});
        finger.lastFrame = finger.position;
        finger.began = finger.moved = false;
        // Set after the touch has been listed, so that the erase above takes the finger out one
        // frame later.
        finger.gone = finger.ended;
    }
}

float InputSystem::keyboardAxis(const KeyAxis& keys) const {
    // Opposite keys cancel to 0, and two keys for the same side count once: D with the right arrow
    // gives 1, not 2.
    float value = 0.f;
    if (key(keys.negative) || key(keys.negativeAlt)) value -= 1.f;
    if (key(keys.positive) || key(keys.positiveAlt)) value += 1.f;
    return value;
}

void InputSystem::easeKeyboardAxes(float seconds) {
    // A negative frame time counts as 0; otherwise the value would move away from its target.
    const float step = kKeyboardAxisSpeed * std::max(seconds, 0.f);
    for (auto& [name, keys] : keyAxes_) {
        const float target = keyboardAxis(keys);
        // Reversing goes through 0 at once, so the turn does not drag.
        if (target * keys.eased < 0.f) keys.eased = 0.f;
        // The min and max stop at the target instead of overshooting. With frames of 0.1 s the
        // step is 0.3, so a held D reads 0.3, 0.6, 0.9, 1; after release the value falls back by
        // the same steps.
        if (keys.eased < target) {
            keys.eased = std::min(keys.eased + step, target);
        } else {
            keys.eased = std::max(keys.eased - step, target);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

float InputSystem::axis(std::string_view name, bool raw) const {
    // The sources compete rather than add up: the one furthest from 0 wins, so the result stays in
    // range when a stick and a key push together. An unknown name reads 0.
    float value = 0.f;
    if (auto held = heldAxes_.find(name); held != heldAxes_.end()) keepLargest(value, held->second);
    if (auto keys = keyAxes_.find(name); keys != keyAxes_.end()) {
        // Raw skips the easing and gives -1, 0 or 1 from the keys held right now.
        keepLargest(value, raw ? keyboardAxis(keys->second) : keys->second.eased);
    }
    const bool horizontal = name == "Horizontal";
    if (horizontal || name == "Vertical") {
        for (const Ref<VirtualJoystick>& joystick : joysticks_) {
            if (joystick)
                keepLargest(value, horizontal ? joystick->value().x : joystick->value().y);
        }
    }
    if (name == "Mouse X") keepLargest(value, mouseMotion_.x);
    if (name == "Mouse Y") keepLargest(value, mouseMotion_.y);
    return value;
}

// Null means the name has no keys bound, which hasButton also relies on. The pointer leads into
// buttonKeys_, so it holds only while that entry stays.
const std::vector<Key>* InputSystem::keysOfButton(std::string_view name) const {
    auto found = buttonKeys_.find(name);
    return found == buttonKeys_.end() ? nullptr : &found->second;
}

bool InputSystem::button(std::string_view name) const {
    // A hold fed by name counts first; otherwise one held key of the button is enough.
    if (heldButtons_.contains(name)) return true;
    const std::vector<Key>* keys = keysOfButton(name);
    return keys && std::any_of(keys->begin(), keys->end(), [&](Key k) { return key(k); });
}

bool InputSystem::buttonPressed(std::string_view name) const {
    if (pressedButtons_.contains(name)) return true;
    const std::vector<Key>* keys = keysOfButton(name);
    // Looks at the press of each key by itself, so a second key of the same button reports a press
    // even while the first is held.
    return keys && std::any_of(keys->begin(), keys->end(), [&](Key k) { return keyPressed(k); });
}

bool InputSystem::buttonReleased(std::string_view name) const {
    if (releasedButtons_.contains(name)) return true;
    const std::vector<Key>* keys = keysOfButton(name);
    return keys && std::any_of(keys->begin(), keys->end(), [&](Key k) { return keyReleased(k); });
}

}  // namespace engine
