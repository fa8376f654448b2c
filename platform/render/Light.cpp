#include "platform/render/Light.h"

namespace engine {

void Light::reflect(Reflector<Light>& r) {
    r.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
}
REGISTER_BEHAVIOUR(Light);

}  // namespace engine
