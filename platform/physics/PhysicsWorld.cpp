#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleSweep.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeRaycast.h"

namespace engine {
namespace {

// Broadphase groups. Bullet pairs objects only for the dynamic bodies' simulation: solid
// colliders with simulated bodies, and simulated bodies with each other. Triggers and the parts
// of dynamic bodies are never paired. Every query filters for itself.
constexpr int kSolidGroup = 1 << 0;
constexpr int kSimulatedGroup = 1 << 1;
constexpr int kPassiveGroup = 1 << 2;

// The colliders round a move are gathered only from a broadphase of at least so many.
constexpr int kWorthGathering = 32;
// Up to so many controllers, those near a collider are found by testing each.
constexpr std::size_t kFewControllers = 8;
// While nothing is simulated, the broadphase's pairs are found once in so many fixed steps.
constexpr unsigned kStepsPerPairing = 4;
// The longest ray looked along; an endless one is cut to it.
constexpr float kLongestRay = 1.0e5f;
// A swept shape moving along a surface, or away from it, within this much is not stopped by it.
constexpr float kGlancing = 1.0e-3f;
// The box around a sweep is this much larger than the swept shape's, so that touching boxes
// of the broadphase count as overlapping.
constexpr float kSweptBoxSlack = 1.0e-2f;

Collider* colliderOf(const btCollisionObject* object) {
    return static_cast<Collider*>(object->getUserPointer());
}

const btCollisionObject* objectOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

const btBroadphaseProxy& proxyOf(const btDbvtNode& leaf) {
    return *static_cast<const btBroadphaseProxy*>(leaf.data);
}

// Solid, and not part of the one asking (the character controller's own object or its children).
bool blocks(const Collider* collider, const SceneObject& self) {
    if (!collider || collider->isTrigger()) return false;
    const SceneObject& object = collider->object();
    return &object != &self && !self.isAncestorOf(object);
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A ray in distance units, its reach shrinking to the nearest hit found so far.
struct RayProbe {
    btVector3 origin;
    btVector3 direction;
    btVector3 inverse;
    btScalar reach;
};

constexpr btScalar kMissed = std::numeric_limits<btScalar>::infinity();

// Where the ray enters a box of the broadphase tree, or kMissed.
btScalar entryInto(const btDbvtVolume& box, const RayProbe& ray) {
    const btVector3 low = (box.Mins() - ray.origin) * ray.inverse;
    const btVector3 high = (box.Maxs() - ray.origin) * ray.inverse;
    btScalar enter = 0;
    btScalar leave = ray.reach;
    for (int axis = 0; axis < 3; ++axis) {
        enter = std::max(enter, std::min(low[axis], high[axis]));
        leave = std::min(leave, std::max(low[axis], high[axis]));
    }
    return enter <= leave ? enter : kMissed;
}

// Visits the leaves of a broadphase tree that the ray reaches, nearest box first, skipping
// every box that starts beyond the nearest hit so far: a long ray across a level stops looking
// once it has hit something.
template <class Visit>
void walkNearestFirst(const btDbvtNode* root, RayProbe& ray,
                      std::vector<std::pair<const btDbvtNode*, btScalar>>& stack, Visit visit) {
    stack.clear();
    if (root) stack.emplace_back(root, entryInto(root->volume, ray));
    while (!stack.empty()) {
        const auto [node, entry] = stack.back();
        stack.pop_back();
        if (entry > ray.reach) continue;
        if (node->isleaf()) {
            visit(*static_cast<const btBroadphaseProxy*>(node->data));
            continue;
        }
        btScalar first = entryInto(node->childs[0]->volume, ray);
        btScalar second = entryInto(node->childs[1]->volume, ray);
        const btDbvtNode* nearer = node->childs[0];
        const btDbvtNode* farther = node->childs[1];
        if (second < first) {
            std::swap(first, second);
            std::swap(nearer, farther);
        }
        if (second != kMissed) stack.emplace_back(farther, second);
        if (first != kMissed) stack.emplace_back(nearer, first);
    }
}

// Visits the leaf nodes of a broadphase tree whose boxes overlap `box`.
template <class Visit>
void walkOverlapping(const btDbvtNode* root, const btDbvtVolume& box,
                     std::vector<const btDbvtNode*>& stack, Visit visit) {
    stack.clear();
    if (root) stack.push_back(root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (!Intersect(node->volume, box)) continue;
        if (node->isleaf()) {
            visit(*node);
            continue;
        }
        // The nodes lie scattered in memory: both children are fetched while the walk goes on.
        __builtin_prefetch(node->childs[0]);
        __builtin_prefetch(node->childs[1]);
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
    }
}

class FirstBlockingContact : public btCollisionWorld::ConvexResultCallback {
public:
    FirstBlockingContact(const SceneObject& self, const btVector3& direction)
        : self_(self), direction_(direction) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(colliderOf(objectOf(proxy)), self_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                     result.m_hitNormalLocal;
        if (normal.fuzzyZero()) return m_closestHitFraction;
        normal.normalize();
        if (normal.dot(direction_) > -kGlancing) return m_closestHitFraction;
        if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        object = result.m_hitCollisionObject;
        hitNormal = normal;
        point = result.m_hitPointLocal;  // a sweep reports the point in world space
        triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return m_closestHitFraction;
    }

    const btCollisionObject* object = nullptr;
    btVector3 hitNormal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int triangle = -1;

private:
    const SceneObject& self_;
    btVector3 direction_;
};

class DeepestContact : public btCollisionWorld::ContactResultCallback {
public:
    DeepestContact(const btCollisionObject& own, const SceneObject& self)
        : own_(own), self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const btCollisionObject* object = objectOf(proxy);
        return object != &own_ && blocks(colliderOf(object), self_);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar depth = -point.getDistance();
        if (depth <= deepest) return 0;
        deepest = depth;
        // The normal points from the second object to the first.
        const bool ownIsFirst = a->getCollisionObject() == &own_;
        pushOut = point.m_normalWorldOnB * (ownIsFirst ? depth : -depth);
        return 0;
    }

    btScalar deepest = kTouchDepth;
    btVector3 pushOut{0, 0, 0};

private:
    const btCollisionObject& own_;
    const SceneObject& self_;
};

class Touching : public btCollisionWorld::ContactResultCallback {
public:
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < 0) touching = true;
        return 0;
    }
    bool touching = false;
};

class Candidates : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        if (Collider* collider = colliderOf(objectOf(proxy))) found.push_back(collider);
        return true;
    }
    std::vector<Collider*> found;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The world

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      bullet_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                        solver_.get(), configuration_.get())) {
    bullet_->setGravity(btVector3(0, -9.81f, 0));
    // Pairs matter only to the simulation, which finds them when it steps: a collider moving
    // need not look for its pairs at once.
    broadphase_->m_deferedcollide = true;
    // The world keeps the bounds of what it moves itself; Bullet need not recompute them all.
    bullet_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    for (RigidBody* body : std::vector<RigidBody*>(bodies_))
        remove(*body);
    for (Collider* collider : std::vector<Collider*>(colliders_))
        remove(*collider);
}

void PhysicsWorld::input() {
    syncTransforms();
}

void PhysicsWorld::fixedStep() {
    resolveAttachments();
    syncTransforms();
    stepBodies();
    triggers_.update(triggerOverlaps());
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(bullet_->getGravity());
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    bullet_->setGravity(toBullet(gravity));
}

void PhysicsWorld::syncTransforms() {
    // Skin widths are settings that a script can write at any time; the sync sees them anew.
    widestSkin_ = 0.f;
    for (const CharacterController* controller : controllers_)
        noteSkinWidth(controller->skinWidth());
    for (Collider* collider : colliders_) {
        if (collider->inBullet() && collider->standsWherePlaced({})) continue;
        place(*collider);
    }
}

// ---------------------------------------------------------------------------------------------
// Membership

void PhysicsWorld::add(Collider& collider) {
    if (collider.inWorld()) return;
    collider.joinWorld(*this, colliders_.size(), {});
    colliders_.push_back(&collider);
    resolve(collider);
    makeShape(collider, glm::abs(collider.transform().lossyScale()));
    // A controller carries the colliders below it; a body part changes its body.
    if (auto* controller = collider.asController()) {
        controllers_.push_back(controller);
        noteSkinWidth(controller->skinWidth());
        attachmentsDirty_ = true;
    }
    if (collider.followsBody()) attachmentsDirty_ = true;
}

void PhysicsWorld::remove(Collider& collider) {
    if (!collider.isIn(*this)) return;
    triggers_.forget(collider);
    if (collider.followsBody()) {
        dropSimulationOf(collider);
        attachmentsDirty_ = true;
    }
    if (auto* controller = collider.asController()) {
        std::erase(controllers_, controller);
        attachmentsDirty_ = true;
    }
    removeFromBullet(collider);
    Collider* last = colliders_.back();
    colliders_[collider.worldIndex()] = last;
    last->moveInWorld(collider.worldIndex(), {});
    colliders_.pop_back();
    collider.leaveWorld({});
}

void PhysicsWorld::reshape(Collider& collider) {
    resolve(collider);
    makeShape(collider, glm::abs(collider.transform().lossyScale()));
}

void PhysicsWorld::place(Collider& collider) {
    const glm::vec3 scale = glm::abs(collider.transform().lossyScale());
    if (collider.needsShapeFor(scale)) {
        makeShape(collider, scale);
        return;
    }
    if (!collider.inBullet() || !collider.followObject({})) return;
    // Only the mover's own leaf may move under the leaves gathered round its move.
    if (&collider != neighbourhood_.mover) forgetGathered();
    bullet_->updateSingleAabb(&collider.collisionObject());
    warnControllersNear(collider);
}

// A solid collider arriving or moving where a character controller stands may overlap it now,
// which the controller's next move has to push out of.
void PhysicsWorld::warnControllersNear(const Collider& collider) {
    visitControllersNear(collider, [](CharacterController& near) { near.mayBeOverlapped({}); });
}

std::vector<CharacterController*> PhysicsWorld::controllersNear(const Collider& collider) {
    std::vector<CharacterController*> found;
    visitControllersNear(collider, [&](CharacterController& near) { found.push_back(&near); });
    return found;
}

void PhysicsWorld::noteSkinWidth(float width) {
    widestSkin_ = std::max(widestSkin_, width);
}

// The controllers whose bounds, grown by their skin width, overlap the solid collider's bounds.
// Among a crowd they are looked for in the broadphase, around the collider's bounds grown by the
// widest skin of them all, so a collider placed there tests only the controllers near it; a few
// are tested one by one, which costs less than the search.
template <class Visit>
void PhysicsWorld::visitControllersNear(const Collider& collider, Visit visit) {
    if (collider.isTrigger() || !collider.inBullet()) return;
    const btBroadphaseProxy* moved = collider.collisionObject().getBroadphaseHandle();
    const auto test = [&](CharacterController& controller, const btBroadphaseProxy& near) {
        if (&controller == &collider) return;
        const btScalar width = controller.skinWidth();
        const btVector3 skin(width, width, width);
        if (TestAabbAgainstAabb2(moved->m_aabbMin, moved->m_aabbMax, near.m_aabbMin - skin,
                                 near.m_aabbMax + skin))
            visit(controller);
    };
    if (controllers_.size() <= kFewControllers) {
        for (CharacterController* controller : controllers_) {
            if (controller->inBullet())
                test(*controller, *controller->collisionObject().getBroadphaseHandle());
        }
        return;
    }
    const btVector3 widest(widestSkin_, widestSkin_, widestSkin_);
    const btDbvtVolume around =
        btDbvtVolume::FromMM(moved->m_aabbMin - widest, moved->m_aabbMax + widest);
    visitOverlapping(around, [&](const btBroadphaseProxy& proxy) {
        Collider* near = colliderOf(objectOf(&proxy));
        if (CharacterController* controller = near ? near->asController() : nullptr)
            test(*controller, proxy);
    });
}

// The leaves gathered round a move stand for the broadphase inside their box, in the order its
// trees are walked; elsewhere, or once anything but the mover changed in the broadphase, the
// trees are walked.
template <class Visit>
void PhysicsWorld::visitOverlapping(const btDbvtVolume& box, Visit visit) {
    const Neighbourhood& near = neighbourhood_;
    if (near.mover && near.low.x() <= box.Mins().x() && near.low.y() <= box.Mins().y() &&
        near.low.z() <= box.Mins().z() && box.Maxs().x() <= near.high.x() &&
        box.Maxs().y() <= near.high.y() && box.Maxs().z() <= near.high.z()) {
        for (const btDbvtNode* leaf : near.leaves) {
            if (Intersect(leaf->volume, box)) visit(proxyOf(*leaf));
        }
        return;
    }
    for (const btDbvt& tree : broadphase_->m_sets)
        walkOverlapping(tree.m_root, box, boxStack_,
                        [&](const btDbvtNode& leaf) { visit(proxyOf(leaf)); });
}

void PhysicsWorld::gatherAround(const Collider& mover, const glm::vec3& low,
                                const glm::vec3& high) {
    Neighbourhood& near = neighbourhood_;
    near.mover = nullptr;
    near.leaves.clear();
    near.low = toBullet(low);
    near.high = toBullet(high);
    const btBroadphaseProxy* own =
        mover.inBullet() ? mover.collisionObject().getBroadphaseHandle() : nullptr;
    const btDbvtVolume box = btDbvtVolume::FromMM(near.low, near.high);
    for (const btDbvt& tree : broadphase_->m_sets) {
        walkOverlapping(tree.m_root, box, boxStack_, [&](const btDbvtNode& leaf) {
            if (&proxyOf(leaf) != own) near.leaves.push_back(&leaf);
        });
    }
    near.mover = &mover;
}

bool PhysicsWorld::worthGathering() const {
    return broadphase_->m_sets[0].m_leaves + broadphase_->m_sets[1].m_leaves >= kWorthGathering;
}

void PhysicsWorld::forgetGathered() {
    neighbourhood_.mover = nullptr;
}

void PhysicsWorld::makeShape(Collider& collider, const glm::vec3& scale) {
    removeFromBullet(collider);
    // A body holds its parts' shapes; it lets go before the old shape does.
    if (collider.followsBody()) {
        dropSimulationOf(collider);
        attachmentsDirty_ = true;
    }
    if (!collider.rebuildShape(scale, {})) return;
    addToBullet(collider);
    warnControllersNear(collider);
}

void PhysicsWorld::addToBullet(Collider& collider) {
    forgetGathered();
    btCollisionObject& object = collider.collisionObject();
    object.setCollisionFlags(
        btCollisionObject::CF_STATIC_OBJECT |
        (collider.isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Asleep, so Bullet leaves its bounds to place(); the simulation still meets it.
    object.setActivationState(ISLAND_SLEEPING);
    const bool passive = collider.isTrigger() || collider.followsBody();
    bullet_->addCollisionObject(&object, passive ? kPassiveGroup : kSolidGroup,
                                passive ? 0 : kSimulatedGroup);
}

void PhysicsWorld::removeFromBullet(Collider& collider) {
    if (!collider.inBullet()) return;
    forgetGathered();
    bullet_->removeCollisionObject(&collider.collisionObject());
}

void PhysicsWorld::add(RigidBody& body) {
    if (std::find(bodies_.begin(), bodies_.end(), &body) != bodies_.end()) return;
    bodies_.push_back(&body);
    body.world_ = this;
    attachmentsDirty_ = true;
}

void PhysicsWorld::remove(RigidBody& body) {
    auto found = std::find(bodies_.begin(), bodies_.end(), &body);
    if (found == bodies_.end()) return;
    body.dropSimulation();
    bodies_.erase(found);
    body.world_ = nullptr;
    for (Collider* collider : colliders_)
        collider->forgetBody(body, {});
    attachmentsDirty_ = true;
}

void PhysicsWorld::addSimulated(btRigidBody& body, bool collides) {
    bullet_->addRigidBody(&body, kSimulatedGroup, collides ? kSolidGroup | kSimulatedGroup : 0);
}

void PhysicsWorld::removeSimulated(btRigidBody& body) {
    bullet_->removeRigidBody(&body);
}

// ---------------------------------------------------------------------------------------------
// Who carries what

void PhysicsWorld::resolve(Collider& collider) {
    // Following a dynamic body moves the collider to the passive group.
    if (collider.resolveCarriers({}) && collider.inBullet()) {
        removeFromBullet(collider);
        addToBullet(collider);
    }
}

void PhysicsWorld::resolveAttachments() {
    if (!attachmentsDirty_) return;
    attachmentsDirty_ = false;
    for (Collider* collider : colliders_)
        resolve(*collider);
    for (RigidBody* body : bodies_)
        body->rebuild(*this);
}

void PhysicsWorld::dropSimulationOf(const Collider& collider) {
    if (RigidBody* body = collider.resolvedBody()) body->dropSimulation();
}

std::vector<BodyPart> PhysicsWorld::partsOf(const RigidBody& body) const {
    std::vector<BodyPart> parts;
    for (const Collider* collider : colliders_) {
        if (collider->resolvedBody() != &body || !collider->followsBody() || !collider->inBullet())
            continue;
        // Bullet simulates convex shapes only; a mesh on a dynamic body just follows it.
        if (!collider->shape()->isConvex()) continue;
        parts.push_back({collider->shape(), collider->collisionObject().getWorldTransform()});
    }
    return parts;
}

void PhysicsWorld::stepBodies() {
    bool simulating = false;
    for (RigidBody* body : bodies_) {
        body->trackMotion(Clock::fixedStep);
        simulating = simulating || body->simulated();
    }
    if (!simulating) {
        // Nothing to simulate, but the broadphase still tidies its trees, which keeps rays fast.
        // Finding its pairs, which tidies them, also finds every pair of a crowd, which costs as
        // much as the crowd's moves: so that is done only every few steps, and between them the
        // tree of what moves, which a crowd keeps changing, is tidied as much without it.
        if (++stepsWithoutPairs_ % kStepsPerPairing == 0)
            broadphase_->calculateOverlappingPairs(dispatcher_.get());
        else
            broadphase_->m_sets[0].optimizeIncremental(1);
        return;
    }
    for (RigidBody* body : bodies_)
        body->beforeStep();
    bullet_->stepSimulation(Clock::fixedStep, 0);
    for (RigidBody* body : bodies_)
        body->afterStep();
    syncTransforms();
}

// ---------------------------------------------------------------------------------------------
// Queries

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, bool hitTriggers, RaycastHit& hit) {
    const float length = glm::length(direction);
    if (!finite(origin) || !finite(direction) || !(length > 1e-6f) || !(maxDistance > 0.f))
        return false;
    const glm::vec3 unit = direction / length;
    RayProbe ray{toBullet(origin), toBullet(unit), btVector3(0, 0, 0),
                 std::min(maxDistance, kLongestRay)};
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar d = ray.direction[axis];
        ray.inverse[axis] = std::abs(d) > 1e-20f ? 1 / d : btScalar(1e30f);
    }
    Collider* nearest = nullptr;
    btVector3 normal(0, 0, 0);
    const auto visit = [&](const btBroadphaseProxy& proxy) {
        const btCollisionObject& object = *objectOf(&proxy);
        Collider* collider = colliderOf(&object);
        if (!collider || ((layerMask >> collider->object().layer()) & 1u) == 0) return;
        if (collider->isTrigger() && !hitTriggers) return;
        btScalar distance;
        btVector3 surface;
        if (!raycastShape(object, ray.origin, ray.direction, ray.reach, distance, surface)) return;
        if (nearest && distance >= ray.reach) return;
        ray.reach = distance;
        nearest = collider;
        normal = surface;
    };
    for (const btDbvt& tree : broadphase_->m_sets)
        walkNearestFirst(tree.m_root, ray, rayStack_, visit);
    if (!nearest) return false;
    hit.distance = ray.reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = toGlm(normal);
    hit.collider = nearest;
    hit.rigidBody = nearest->attachedRigidBody();
    hit.body = hit.rigidBody ? &hit.rigidBody->object() : &nearest->object();
    return true;
}

bool PhysicsWorld::sweep(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to,
                         const SceneObject& self, SweepHit& hit) {
    const glm::vec3 motion = to - from;
    const float length = glm::length(motion);
    if (!(length > 1e-6f)) return false;
    const auto* capsule = shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE
                              ? static_cast<const btCapsuleShape*>(&shape)
                              : nullptr;
    const bool upright = capsule && capsule->getUpAxis() == 1;
    SweepContact contact;
    const btCollisionObject* met =
        upright ? meetCheaply(*capsule, from, motion, self, contact) : nullptr;
    int triangle = -1;
    if (!upright || !candidates_.empty()) {
        const btTransform start(btQuaternion::getIdentity(), toBullet(from));
        const btTransform end(btQuaternion::getIdentity(), toBullet(to));
        FirstBlockingContact first(self, toBullet(motion / length));
        if (upright) {
            // Bullet's sweep, only against what could not be told here, and only for a nearer
            // hit.
            if (met) first.m_closestHitFraction = contact.distance / length;
            for (const btCollisionObject* object : candidates_) {
                if (first.m_closestHitFraction == 0) break;
                btCollisionObject* other = const_cast<btCollisionObject*>(object);
                btCollisionWorld::objectQuerySingle(&shape, start, end, other,
                                                    other->getCollisionShape(),
                                                    other->getWorldTransform(), first, 0);
            }
        } else {
            bullet_->convexSweepTest(&shape, start, end, first);
        }
        if (first.object) {
            met = first.object;
            contact = {first.m_closestHitFraction * length, first.point, first.hitNormal};
            triangle = first.triangle;
        }
    }
    if (!met) return false;
    hit.distance = contact.distance;
    hit.point = toGlm(contact.point);
    hit.normal = toGlm(contact.normal);
    hit.collider = colliderOf(met);
    hit.surfaceNormal = hit.collider->surfaceNormal(hit.point, hit.normal, triangle);
    return true;
}

// Most of a character controller's sweeps pass over the ground, come down onto it or pass other
// controllers by: boxes and upright capsules, which are answered without Bullet's sweep. Returns
// the nearest solid collider the sweep plainly meets, with where in `contact`, or null; and
// leaves in `candidates_` the solid colliders only Bullet's sweep can tell about, in the order
// Bullet's broadphase visits them.
const btCollisionObject* PhysicsWorld::meetCheaply(const btCapsuleShape& capsule,
                                                   const glm::vec3& from, const glm::vec3& motion,
                                                   const SceneObject& self, SweepContact& contact) {
    const btVector3 start = toBullet(from);
    const btVector3 way = toBullet(motion);
    const btScalar radius = capsule.getRadius();
    const btVector3 reach = btVector3(radius, capsule.getHalfHeight() + radius, radius) +
                            btVector3(kSweptBoxSlack, kSweptBoxSlack, kSweptBoxSlack);
    btVector3 low = start;
    btVector3 high = start;
    low.setMin(start + way);
    high.setMax(start + way);
    const btDbvtVolume swept = btDbvtVolume::FromMM(low - reach, high + reach);
    candidates_.clear();
    const btCollisionObject* met = nullptr;
    const auto visit = [&](const btBroadphaseProxy& proxy) {
        const btCollisionObject* object = objectOf(&proxy);
        if (!blocks(colliderOf(object), self)) return;
        SweepContact meeting;
        switch (meetShape(capsule, start, way, *object, meeting)) {
            case Meeting::kMisses:
                return;
            case Meeting::kMeets:
                if (!met || meeting.distance < contact.distance) {
                    met = object;
                    contact = meeting;
                }
                return;
            case Meeting::kUnsure:
                candidates_.push_back(object);
                return;
        }
    };
    visitOverlapping(swept, visit);
    return met;
}

bool PhysicsWorld::deepestPenetration(btCollisionObject& object, const SceneObject& self,
                                      glm::vec3& pushOut) {
    DeepestContact deepest(object, self);
    bullet_->contactTest(&object, deepest);
    if (deepest.pushOut.fuzzyZero()) return false;
    pushOut = toGlm(deepest.pushOut);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Trigger volumes

std::vector<ColliderPair> PhysicsWorld::triggerOverlaps() {
    std::vector<ColliderPair> found;
    Candidates candidates;
    for (Collider* trigger : colliders_) {
        if (!trigger->isTrigger() || !trigger->inBullet()) continue;
        const btBroadphaseProxy* proxy = trigger->collisionObject().getBroadphaseHandle();
        candidates.found.clear();
        broadphase_->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, candidates);
        for (Collider* other : candidates.found) {
            if (meets(*trigger, *other) && overlaps(*trigger, *other))
                found.push_back({trigger, other});
        }
    }
    std::sort(found.begin(), found.end(), [](const ColliderPair& a, const ColliderPair& b) {
        if (a.first->serial() != b.first->serial()) return a.first->serial() < b.first->serial();
        return a.second->serial() < b.second->serial();
    });
    return found;
}

// Whether a trigger and another collider can meet at all: at least one of them moves, they are
// not parts of one body or one controller, and a pair of triggers is reported once.
bool PhysicsWorld::meets(const Collider& trigger, const Collider& other) const {
    if (&other == &trigger || &other.object() == &trigger.object()) return false;
    if (other.isTrigger() && other.serial() < trigger.serial()) return false;
    if (!trigger.moves() && !other.moves()) return false;
    return !trigger.carrier() || trigger.carrier() != other.carrier();
}

bool PhysicsWorld::overlaps(Collider& a, Collider& b) {
    Touching touching;
    bullet_->contactPairTest(&a.collisionObject(), &b.collisionObject(), touching);
    return touching.touching;
}

}  // namespace engine
