#include "platform/ui/Button.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine {

void Button::reflect(Reflector<Button>& r) {
    reflectSelectable(r);
    r.field("onClick", &Button::onClick);
}
REGISTER_BEHAVIOUR(Button);

void Button::addListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
}

void Button::removeAllListeners() {
    onClick.clear();
    listeners_.clear();
}

void Button::click() {
    // The handlers of this click are the ones present when it began: a handler that replaces
    // the button's handlers changes the next click, not this one.
    const std::vector<std::function<void()>> listeners = listeners_;
    onClick.invoke();
    for (const auto& listener : listeners)
        listener();
}

bool Button::reachable() const {
    const auto* rect = getComponent<RectTransform>();
    if (!isOperable() || !rect) return false;
    return UiSystem::current().receiverAt(rect->screenRect().center()) == &object();
}

void Button::onPointerClick(const PointerEvent&) {
    if (isOperable()) click();
}

}  // namespace engine
