#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A ball of `radius` around `center`; the object's largest scale scales the radius.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

    static void reflect(Reflector<SphereCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
