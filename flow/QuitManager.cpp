/*
 * Registers the behaviour whose start, in the header, quits the application.
 */
#include "flow/QuitManager.h"

REGISTER_BEHAVIOUR(QuitManager);
