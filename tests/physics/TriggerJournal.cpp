/*
 * Registers the behaviour, whose code is all inline in its header.
 */
#include "TriggerJournal.h"

namespace engine::testing {

REGISTER_BEHAVIOUR(TriggerJournal);

}  // namespace engine::testing
