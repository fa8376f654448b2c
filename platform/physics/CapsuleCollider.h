#pragma once

#include <array>
#include <utility>

#include "platform/core/FieldCodec.h"
#include "platform/physics/Collider.h"

namespace engine {

// A capsule `height` long from end to end (never shorter than its width), `radius` thick, around
// `center`, along one of the object's axes.
class CapsuleCollider : public Collider {
public:
    enum class Direction { X, Y, Z };

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    Direction direction() const { return direction_; }
    void setDirection(Direction direction);

    static void reflect(Reflector<CapsuleCollider>& r);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    Direction direction_ = Direction::Y;
};

template <>
struct EnumNames<CapsuleCollider::Direction> {
    static constexpr std::array<std::pair<const char*, CapsuleCollider::Direction>, 3> names{{
        {"X", CapsuleCollider::Direction::X},
        {"Y", CapsuleCollider::Direction::Y},
        {"Z", CapsuleCollider::Direction::Z},
    }};
};

}  // namespace engine
