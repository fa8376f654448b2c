/*
 * Stores the object's local position and rotation once, at start, and changes neither afterwards.
 */
#include "player/HandsSmooth.h"

namespace firstPerson {

REGISTER_BEHAVIOUR(HandsSmooth);

void HandsSmooth::reflect(engine::Reflector<HandsSmooth>&) {}

void HandsSmooth::start() {
    InstallPosition = transform().localPosition();
    InstallRotation = transform().localRotation();
}

}  // namespace firstPerson
