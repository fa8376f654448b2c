#include "player/HandsSmooth.h"

namespace Tallowmere {

REGISTER_BEHAVIOUR(HandsSmooth);

void HandsSmooth::reflect(engine::Reflector<HandsSmooth>&) {}

void HandsSmooth::start() {
    InstallPosition = transform().localPosition();
    InstallRotation = transform().localRotation();
}

}  // namespace Tallowmere
