/*
 * Registers Recorder and names its settings and operations for reflection, which lets scene and
 * prefab files set them by key.
 */
#include "Recorder.h"

namespace engine::testing {

REGISTER_BEHAVIOUR(Recorder);

void Recorder::reflect(Reflector<Recorder>& r) {
    r.field("label", &Recorder::label)
        .field("target", &Recorder::target)
        .field("targets", &Recorder::targets)
        .op("Ping", &Recorder::Ping)
        .op("Count", &Recorder::Count)
        .op("Volume", &Recorder::Volume);
}

}  // namespace engine::testing
