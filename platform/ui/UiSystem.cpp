#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

struct HandlerOnObject {
    Ref<Behaviour> behaviour;
    PointerHandler* handler;
};

// The pointer handlers of `object`. A press reaches only those on an active object; a drag or
// release of a press already made reaches them while they are enabled and exist, so a held state
// is always let go.
std::vector<HandlerOnObject> handlersOn(const SceneObject& object, bool activeOnly) {
    std::vector<HandlerOnObject> found;
    for (const auto& component : object.components()) {
        auto* handler = dynamic_cast<PointerHandler*>(component.get());
        if (!handler || component->isDestroyed() || !component->enabled()) continue;
        if (activeOnly && !component->isActiveAndEnabled()) continue;
        found.push_back({component.get(), handler});
    }
    return found;
}

// Calls `hook` on each handler still there when its turn comes: a handler may destroy another.
template <class Hook>
void deliver(const std::vector<HandlerOnObject>& handlers, Hook hook) {
    for (const HandlerOnObject& entry : handlers) {
        if (entry.behaviour) hook(*entry.handler);
    }
}

bool takesPointer(const SceneObject& object) {
    for (const Graphic* graphic : object.getComponents<Graphic>()) {
        if (graphic->enabled() && graphic->raycastTarget) return true;
    }
    return !handlersOn(object, true).empty();
}

bool isRootCanvas(const Canvas& canvas) {
    const SceneObject* parent = canvas.object().parent();
    return !parent || !parent->getComponentInParent<Canvas>();
}

// Every active root canvas, the one drawn on top first.
std::vector<Canvas*> canvasesTopFirst() {
    std::vector<Canvas*> canvases;
    for (SceneObject* root : Engine::current().roots()) {
        if (root->isDestroyed()) continue;
        for (Canvas* canvas : root->getComponentsInChildren<Canvas>()) {
            if (canvas->isActiveAndEnabled() && isRootCanvas(*canvas)) canvases.push_back(canvas);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::reverse(canvases.begin(), canvases.end());
    return canvases;
}

bool isDrawn(const SceneObject& object) {
    for (const Graphic* graphic : object.getComponents<Graphic>()) {
        if (graphic->enabled()) return true;
    }
    return false;
}

// The topmost element holding `point` that `counts`, drawing order deciding.
template <class Counts>
SceneObject* topmostAt(glm::vec2 point, Counts counts) {
    for (Canvas* canvas : canvasesTopFirst()) {
        // Scene order is drawing order, so the last element holding the point is on top.
        const std::vector<RectTransform*> elements =
            canvas->object().getComponentsInChildren<RectTransform>();
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            SceneObject& object = (*it)->object();
            if (counts(object) && (*it)->screenRect().contains(point)) return &object;
        }
    }
    return nullptr;
}

}  // namespace

UiSystem& UiSystem::current() {
    return Engine::current().ensureSystem<UiSystem>();
}

glm::vec2 UiSystem::screenSize() const {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void UiSystem::setScreenSize(glm::vec2 size) {
    Screen::setSize(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
}

SceneObject* UiSystem::raycast(glm::vec2 point) const {
    return topmostAt(point, takesPointer);
}

SceneObject* UiSystem::drawnAt(glm::vec2 point) const {
    return topmostAt(point, isDrawn);
}

SceneObject* UiSystem::receiverAt(glm::vec2 point) const {
    for (SceneObject* at = raycast(point); at; at = at->parent()) {
        if (!handlersOn(*at, true).empty()) return at;
    }
    return nullptr;
}

SceneObject* UiSystem::pressedBy(int pointerId) const {
    auto found = presses_.find(pointerId);
    return found == presses_.end() ? nullptr : found->second.receiver.get();
}

PointerEvent UiSystem::eventFor(int pointerId, const Press& press, glm::vec2 position) const {
    return {pointerId, position, press.pressPosition, position - press.lastPosition};
}

void UiSystem::pointerDown(int pointerId, glm::vec2 position) {
    queue_.push_back({PointerAction::Down, pointerId, position});
}

void UiSystem::pointerMove(int pointerId, glm::vec2 position) {
    queue_.push_back({PointerAction::Move, pointerId, position});
}

void UiSystem::pointerUp(int pointerId, glm::vec2 position) {
    queue_.push_back({PointerAction::Up, pointerId, position});
}

void UiSystem::input() {
    // Events a handler feeds while these are delivered wait for the next frame.
    const std::vector<QueuedPointer> events = std::exchange(queue_, {});
    for (const QueuedPointer& event : events) {
        // A handler may have enabled behaviours the next event reaches.
        Engine::current().startPending();
        switch (event.action) {
            case PointerAction::Down:
                deliverDown(event.pointerId, event.position);
                break;
            case PointerAction::Move:
                deliverMove(event.pointerId, event.position);
                break;
            case PointerAction::Up:
                deliverUp(event.pointerId, event.position);
                break;
        }
    }
}

void UiSystem::deliverDown(int pointerId, glm::vec2 position) {
    // A second press of a pointer that never came up: its release was lost, so end that first.
    if (auto held = presses_.find(pointerId); held != presses_.end()) {
        deliverUp(pointerId, held->second.lastPosition);
    }
    SceneObject* receiver = receiverAt(position);
    if (!receiver) return;
    Press& press = presses_[pointerId];
    press = {receiver, position, position};
    const PointerEvent event = eventFor(pointerId, press, position);
    deliver(handlersOn(*receiver, true), [&](PointerHandler& h) { h.onPointerDown(event); });
}

void UiSystem::deliverMove(int pointerId, glm::vec2 position) {
    auto held = presses_.find(pointerId);
    if (held == presses_.end()) return;
    const PointerEvent event = eventFor(pointerId, held->second, position);
    held->second.lastPosition = position;
    if (SceneObject* receiver = held->second.receiver.get()) {
        deliver(handlersOn(*receiver, false), [&](PointerHandler& h) { h.onDrag(event); });
    }
}

void UiSystem::deliverUp(int pointerId, glm::vec2 position) {
    auto held = presses_.find(pointerId);
    if (held == presses_.end()) return;
    const Press press = held->second;
    presses_.erase(held);
    SceneObject* receiver = press.receiver.get();
    if (!receiver) return;
    const PointerEvent event = eventFor(pointerId, press, position);
    deliver(handlersOn(*receiver, false), [&](PointerHandler& h) { h.onPointerUp(event); });
    // A click is a release over the element that took the press; the up handlers may have
    // changed the UI, so the point is tested again now.
    if (press.receiver && receiverAt(position) == press.receiver.get()) {
        deliver(handlersOn(*receiver, true), [&](PointerHandler& h) { h.onPointerClick(event); });
    }
}

}  // namespace engine
