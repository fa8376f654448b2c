/*
 * Records the trigger hooks a test object receives. Each hook hands its name and the other
 * collider to one private method, which appends to a static list, so lines from several objects
 * keep the order of their calls.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

namespace engine::testing {

// Writes every trigger hook it meets, as "label.enter Other", to one shared journal.
class TriggerJournal : public Behaviour {
public:
    // Outlives every object and test, so a test must clear it first.
    static inline std::vector<std::string> journal;

    std::string label = "journal";

    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }

    static void reflect(Reflector<TriggerJournal>& r) { r.field("label", &TriggerJournal::label); }

private:
    void note(const char* hook, Collider& other) {
        journal.push_back(label + "." + hook + " " + other.object().name());
    }
};

}  // namespace engine::testing
