/*
 * Turns each pass's list of overlapping collider pairs into enter, stay and exit calls on
 * behaviours. update() compares the list with the pairs remembered from the pass before, brings
 * pairs_ up to date, and only then delivers the events, so a handler that leads back here, through
 * forget() for instance, does not disturb a loop over pairs_. deliver() passes an event to the
 * behaviours on both colliders' objects and on their body objects.
 */
#include "platform/physics/TriggerTracker.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace engine {

TriggerTracker::Pair* TriggerTracker::find(const Collider& first, const Collider& second) {
    for (Pair& pair : pairs_) {
        if (pair.first.get() == &first && pair.second.get() == &second) return &pair;
    }
    return nullptr;
}

void TriggerTracker::update(const std::vector<ColliderPair>& overlapping) {
    std::erase_if(pairs_, [](const Pair& pair) { return !pair.first || !pair.second; });
    for (Pair& pair : pairs_)
        pair.seen = false;
    std::vector<Pending> entries;
    // A pair must come once and in the same order every pass: find() does not match (B, A) to (A,
    // B), and a new pair listed twice would be entered twice.
    for (const ColliderPair& found : overlapping) {
        if (Pair* known = find(*found.first, *found.second)) {
            known->seen = true;
        } else {
            entries.push_back({Event::Enter, found.first, found.second});
        }
    }

    // Stays go first, then exits, then entries. With A-B and A-C remembered and A-B and A-D found,
    // the calls are stay A-B, exit A-C, enter A-D.
    std::vector<Pending> events;
    for (const Pair& pair : pairs_) {
        if (pair.seen) events.push_back({Event::Stay, pair.first, pair.second});
    }
    for (const Pair& pair : pairs_) {
        if (!pair.seen) events.push_back({Event::Exit, pair.first, pair.second});
    }
    std::erase_if(pairs_, [](const Pair& pair) { return !pair.seen; });
    for (const Pending& entry : entries) {
        pairs_.push_back({entry.first, entry.second, true});
        events.push_back(entry);
    }

    for (const Pending& pending : events)
        deliver(pending);
}

// No exit event is sent for the pairs dropped here.
void TriggerTracker::forget(const Collider& collider) {
    std::erase_if(pairs_, [&](const Pair& pair) {
        return pair.first.get() == &collider || pair.second.get() == &collider;
    });
}

namespace {

bool bothInWorld(const Ref<Collider>& first, const Ref<Collider>& second) {
    return first && second && first->inWorld() && second->inWorld();
}

}  // namespace

void TriggerTracker::deliver(const Pending& pending) {
    // Checked for each event, as an earlier handler may have destroyed or disabled either
    // collider.
    if (!bothInWorld(pending.first, pending.second)) return;
    Collider& first = *pending.first;
    Collider& second = *pending.second;
    struct Receiver {
        Ref<SceneObject> object;
        Collider* other;
    };
    std::vector<Receiver> receivers{{&first.object(), &second}};
    if (&first.bodyObject() != &first.object()) receivers.push_back({&first.bodyObject(), &second});
    receivers.push_back({&second.object(), &first});
    if (&second.bodyObject() != &second.object())
        receivers.push_back({&second.bodyObject(), &first});

    for (const Receiver& receiver : receivers) {
        if (!receiver.object) continue;
        // A handler may add or destroy components, so the loop below runs over its own list of
        // references, each tested before use.
        std::vector<Ref<Behaviour>> behaviours;
        for (const auto& component : receiver.object->components())
            behaviours.emplace_back(component.get());
        for (const Ref<Behaviour>& behaviour : behaviours) {
            // A behaviour enabled during the step (or by an earlier event) starts first.
            Engine::current().startPending();
            if (behaviour && behaviour->isActiveAndEnabled())
                send(pending.event, *behaviour, *receiver.other);
        }
    }
}

void TriggerTracker::send(Event event, Behaviour& behaviour, Collider& other) {
    switch (event) {
        case Event::Enter:
            behaviour.onTriggerEnter(other);
            break;
        case Event::Stay:
            behaviour.onTriggerStay(other);
            break;
        case Event::Exit:
            behaviour.onTriggerExit(other);
            break;
    }
}

}  // namespace engine
