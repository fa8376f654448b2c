/*
 * Registers the behaviour so that scenes can carry it.
 */
#include "combat/LanternDamage.h"

REGISTER_BEHAVIOUR(LanternDamage);
