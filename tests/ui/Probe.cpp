#include "Probe.h"

namespace engine::testing {

REGISTER_BEHAVIOUR(Probe);

}  // namespace engine::testing
