#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"

namespace engine {

class Collider;
class Behaviour;

// Two colliders found overlapping: `first` is a trigger volume; when both are, the older one.
struct ColliderPair {
    Collider* first;
    Collider* second;
};

// The trigger pairs of the physics world and the events they send.
//
// A pair enters on the first fixed step its colliders are found overlapping, stays on every later
// step while they still are, and exits on the first step they are not. Each event goes to the
// enabled behaviours on both colliders' objects and on their bodies' objects (each object once),
// with the other collider.
//
// Within one step the stays come first, then the exits, then the entries, each in a stable order.
// Exits before entries, so walking straight out of one volume into the next leaves the new
// volume's prompt showing; stays before exits, so a prompt hidden by leaving one volume while
// still inside another shows again only on the next step's stay.
//
// A collider that leaves the world (disabled, or its object deactivated or destroyed) ends its
// pairs WITHOUT an exit; if it comes back while still overlapping, the pair enters afresh. When a
// handler takes a collider out, the event being handled still reaches the other side, so both
// hear of an entry that did happen (a pickup that removes itself still counts for the player),
// but that collider's later events of the step are dropped. Nobody walked out of the volume: the
// volume or the one inside it went away, and the behaviours on a deactivated object could not take
// the call anyway. Game code depends on it: a pickup volume that deactivates itself on entry must
// not send the player an exit, which would hide the prompt of a volume the player is still standing
// in, and an interaction that disables its volume tidies up its own prompt. Code that must know
// when a volume goes away uses the volume's own onDisable.
class TriggerTracker {
public:
    // This step's overlapping pairs, from the world; sends the events.
    void update(const std::vector<ColliderPair>& overlapping);
    // Ends the collider's pairs without an exit (see above).
    void forget(const Collider& collider);
    std::size_t pairCount() const { return pairs_.size(); }

private:
    enum class Event { Enter, Stay, Exit };
    struct Pair {
        Ref<Collider> first;
        Ref<Collider> second;
        bool seen = false;
    };
    struct Pending {
        Event event;
        Ref<Collider> first;
        Ref<Collider> second;
    };

    Pair* find(const Collider& first, const Collider& second);
    static void deliver(const Pending& pending);
    static void send(Event event, Behaviour& behaviour, Collider& other);

    std::vector<Pair> pairs_;
};

}  // namespace engine
