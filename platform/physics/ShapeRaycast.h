#pragma once

#include <LinearMath/btScalar.h>
#include <LinearMath/btVector3.h>

class btCollisionObject;

namespace engine {

// Where a ray first enters a collision object's shape: the distance along the unit `direction`
// (at most `reach`) and the outward normal there. A ray that starts inside a box, ball or capsule
// does not enter it. Boxes, balls and capsules are solved exactly here, which is both faster and
// more precise than Bullet's general convex cast; other shapes (triangle meshes, hit only from
// the side their triangles face) go to Bullet's own ray test.
bool raycastShape(const btCollisionObject& object, const btVector3& origin,
                  const btVector3& direction, btScalar reach, btScalar& distance,
                  btVector3& normal);

}  // namespace engine
