#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Registry.h"

namespace firstPerson {

// Records the hands' starting pose before their first frame, for a smoothing of the hands that
// is yet to come; it moves nothing.
class HandsSmooth : public engine::Behaviour {
public:
    glm::vec3 InstallPosition{0.f};
    glm::quat InstallRotation{1.f, 0.f, 0.f, 0.f};

    void start() override;

    static void reflect(engine::Reflector<HandsSmooth>& r);
};

}  // namespace firstPerson
