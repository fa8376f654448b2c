#pragma once

#include <string>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Registry.h"

namespace engine::testing {

// The target of the UI's bindings in these tests: it writes every call to one journal.
class Probe : public Behaviour {
public:
    static inline std::vector<std::string> journal;

    void Note(std::string what) { journal.push_back(std::move(what)); }
    void Volume(float value) { journal.push_back("Volume " + formatNumber(value)); }

    static void reflect(Reflector<Probe>& r) {
        r.op("Note", &Probe::Note).op("Volume", &Probe::Volume);
    }
};

}  // namespace engine::testing
