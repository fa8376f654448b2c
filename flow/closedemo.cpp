/*
 * Makes the quitting control, defined whole in its header, known to the registry.
 */
#include "flow/closedemo.h"

REGISTER_BEHAVIOUR(closedemo);
