/*
 * Checks the exact capsule sweep, meetShape, against Bullet's general convex sweep. Both tests
 * call meetShape and pass its answer to expectAsBullet, which repeats the motion through Bullet
 * and compares hit, distance, normal and point. An unsure answer is accepted there without
 * comparison, so the tests themselves limit when it may be given: the first by a table of expected
 * outcomes, the second by a minimum share of definite answers over seeded random sweeps.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/CapsuleSweep.h"

namespace engine::testing {
namespace {

// Bullet's general sweep (GJK) of the upright capsule against one object, as the character
// controller counts it: a contact whose normal does not face the motion does not stop it.
struct BulletSweep {
    bool hit = false;
    // Means something only when hit is set: after a miss it is the whole length of the motion,
    // because Bullet's closest fraction starts at 1.
    btScalar distance = 0;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// Keeps the nearest contact that opposes the motion. The direction must have unit length, since
// the facing test reads the dot product as a cosine.
class Blocking : public btCollisionWorld::ConvexResultCallback {
public:
    explicit Blocking(const btVector3& direction) : direction_(direction) {}
    // The unnamed flag tells whether the normal is in world space. Bullet reports convex against
    // convex in world space, so normal and point are used as they come, despite the names of their
    // fields.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
        btVector3 normal = result.m_hitNormalLocal;
        // Returning the fraction unchanged turns the contact down. A zero normal has no direction
        // and could not be normalised.
        if (normal.fuzzyZero()) return m_closestHitFraction;
        normal.normalize();
        // Moving along +x, a normal of (-1, 0, 0) gives -1 and blocks, while (0, 1, 0) gives 0 and
        // is passed over.
        if (normal.dot(direction_) > -1e-3f) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        // The distance stays 0 here because only bulletSweep knows how long the motion is.
        found = {true, 0, result.m_hitPointLocal, normal};
        return m_closestHitFraction;
    }
    BulletSweep found;

private:
    btVector3 direction_;
};

// The motion must not be zero, as it is normalised. Both ends of the sweep use the same rotation,
// so the capsule moves without turning.
BulletSweep bulletSweep(const btCapsuleShape& capsule, const btVector3& from,
                        const btVector3& motion, btCollisionObject& object) {
    Blocking blocking(motion.normalized());
    const btQuaternion upright = btQuaternion::getIdentity();
    btCollisionWorld::objectQuerySingle(
        &capsule, btTransform(upright, from), btTransform(upright, from + motion), &object,
        object.getCollisionShape(), object.getWorldTransform(), blocking, 0);
    blocking.found.distance = blocking.m_closestHitFraction * motion.length();
    return blocking.found;
}

// Turns the outcome into a word so that a failed comparison can be read.
const char* named(Meeting meeting) {
    switch (meeting) {
        case Meeting::kMisses:
            return "misses";
        case Meeting::kMeets:
            return "meets";
        default:
            return "unsure";
    }
}

// Agreeing with Bullet: what is worked out exactly is Bullet's answer, to within the thousandth
// of a unit at which Bullet's sweep calls shapes touching (more along a slanting approach).
void expectAsBullet(const btCapsuleShape& capsule, const btVector3& from, const btVector3& motion,
                    btCollisionObject& other, Meeting meeting, const SweepContact& contact,
                    const std::string& what) {
    const BulletSweep bullet = bulletSweep(capsule, from, motion, other);
    if (meeting == Meeting::kUnsure) return;
    // Leaves only this helper, so the caller's loop goes on to its next sweep.
    ASSERT_EQ(meeting == Meeting::kMeets, bullet.hit) << what;
    if (!bullet.hit) return;
    // The cosine between the motion and the line into the surface. A gap of 0.001 along the normal
    // takes 0.001 / approach of travel to cross, so the tolerance is 0.0011 head on and 0.0021 at
    // a cosine of 0.5.
    const btScalar approach = -contact.normal.dot(motion.normalized());
    EXPECT_NEAR(contact.distance, bullet.distance, 1e-3f / approach + 1e-4f) << what;
    // A cosine of 0.999 allows the normals to differ by about 2.6 degrees.
    EXPECT_GT(contact.normal.dot(bullet.normal), 0.999f) << what;
    // Side by side, the capsules touch along the height their segments share, and Bullet's point
    // is anywhere on it; ours is in its middle.
    const auto& still = static_cast<const btCapsuleShape&>(*other.getCollisionShape());
    const btScalar sweptY = from.y() + motion.normalized().y() * contact.distance;
    const btScalar stillY = other.getWorldTransform().getOrigin().y();
    // Half heights leave out the round ends. For "higher, head on" the segments span 0.7 to 1.9
    // and 0.4 to 1.6, so they share 0.7 to 1.6 and the point is expected at 1.15.
    const btScalar low = std::max(sweptY - capsule.getHalfHeight(), stillY - still.getHalfHeight());
    const btScalar high =
        std::min(sweptY + capsule.getHalfHeight(), stillY + still.getHalfHeight());
    btVector3 offset = contact.point - bullet.point;
    // A level normal means the straight sides touch. The height is then checked on its own and
    // taken out of the offset, which would otherwise fail on Bullet's free choice of height.
    if (std::abs(contact.normal.y()) < 1e-3f) {
        EXPECT_GE(bullet.point.y(), low - 1e-3f) << what;
        EXPECT_LE(bullet.point.y(), high + 1e-3f) << what;
        EXPECT_NEAR(contact.point.y(), (low + high) / 2, 1e-4f) << what;
        offset.setY(0);
    }
    EXPECT_LT(offset.length(), 1e-2f) << what;
}

// The zombies' and the player's capsules: radius 0.4, 2 high end to end.
TEST(CapsuleSweepTest, AnUprightCapsuleMeetsAnotherAsBulletsSweepDoesOrLeavesItToBullet) {
    btCapsuleShape swept(0.4f, 1.2f);
    btCapsuleShape tall(0.4f, 1.2f);
    // Bullet's height is the straight part alone, so this one is 0.4 + 2 * 0.3 = 1 high.
    btCapsuleShape short_(0.3f, 0.4f);
    btCapsuleShapeZ lying(0.4f, 1.2f);
    const btVector3 east(1, 0, 0);
    struct Case {
        const char* what;
        btCapsuleShape* other;
        btVector3 from;
        btVector3 motion;
        Meeting meeting;
        // Zero where there is no meeting, or where only the comparison with Bullet checks the
        // distance, as in "falling across it".
        btScalar distance;  // where it meets
    };
    // The distances follow from the radii, which add up to 0.8 between the tall ones. Off centre
    // by 0.5, the axes are sqrt(0.64 - 0.25) = 0.6245 apart along x at contact, so 2 - 0.6245 =
    // 1.3755. Coming down from 3.5, the facing end centres start at 2.9 and 1.6, so 1.3 - 0.8 =
    // 0.5.
    const Case cases[] = {
        {"side by side, head on", &tall, {-2, 1, 0}, east * 2, Meeting::kMeets, 1.2f},
        {"higher, head on", &tall, {-2, 1.3f, 0}, east * 2, Meeting::kMeets, 1.2f},
        {"beside a short one", &short_, {-2, 0.6f, 0}, east * 2, Meeting::kMeets, 1.3f},
        {"off centre", &tall, {-2, 1, 0.5f}, east * 2, Meeting::kMeets, 1.37550f},
        {"grazing, just touching", &tall, {-2, 1, 0.79f}, east * 2, Meeting::kMeets, 1.87390f},
        {"grazing within a touch", &tall, {-2, 1, 0.8012f}, east * 2, Meeting::kUnsure, 0},
        {"passing clear", &tall, {-2, 1, 0.81f}, east * 2, Meeting::kMisses, 0},
        {"stopping short", &tall, {-2, 1, 0}, east * 0.7f, Meeting::kMisses, 0},
        {"stopping within a touch", &tall, {-2, 1, 0}, east * 1.1995f, Meeting::kUnsure, 0},
        {"moving away", &tall, {-1, 1, 0}, east * -1, Meeting::kMisses, 0},
        {"touching, pressing on", &tall, {-0.8f, 1, 0}, east * 0.5f, Meeting::kUnsure, 0},
        {"touching, leaving", &tall, {-0.8f, 1, 0}, east * -0.5f, Meeting::kUnsure, 0},
        {"starting inside", &tall, {-0.5f, 1, 0}, east * 1, Meeting::kUnsure, 0},
        {"coming down on top", &tall, {0, 3.5f, 0}, {0, -1.5f, 0}, Meeting::kMeets, 0.5f},
        {"coming down on the shoulder",
         &tall,
         {0.3f, 3.5f, 0},
         {0, -1.5f, 0},
         Meeting::kMeets,
         0.55837f},
        {"rising into it from below",
         &tall,
         {0.2f, -2, 0},
         {0, 1.5f, 0},
         Meeting::kMeets,
         1.02540f},
        {"falling across it", &tall, {-1.5f, 3, 0}, {2, -2, 0}, Meeting::kMeets, 0},
        {"against one lying down", &lying, {-2, 1, 0}, east * 2, Meeting::kUnsure, 0},
    };
    for (const Case& c : cases) {
        btCollisionObject other;
        other.setCollisionShape(c.other);
        // Centred at y = 1, the tall capsule reaches from 0 to 2, and a start at y = 1 is level
        // with it.
        other.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1, 0)));
        SweepContact contact;
        const Meeting meeting = meetShape(swept, c.from, c.motion, other, contact);
        // One side is a std::string so that the words are compared, not the pointers.
        EXPECT_EQ(named(meeting), std::string(named(c.meeting))) << c.what;
        if (meeting == Meeting::kMeets && c.distance > 0) {
            EXPECT_NEAR(contact.distance, c.distance, 1e-4f) << c.what;
        }
        expectAsBullet(swept, c.from, c.motion, other, meeting, contact, c.what);
    }
}

// Sweeps from all around, of capsules of other sizes, some of them turned upright from another
// axis: every one told exactly is Bullet's answer, and most are told.
TEST(CapsuleSweepTest, AgreesWithBulletsSweepFromAllAround) {
    // A fixed seed repeats the same sweeps on every run, so the number in a failure message leads
    // back to its case.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    std::uniform_real_distribution<float> size(0.2f, 1.f);
    int told = 0;
    int met = 0;
    const int sweeps = 600;
    for (int i = 0; i < sweeps; ++i) {
        btCapsuleShape swept(size(random) * 0.6f, size(random) * 1.5f);
        btCapsuleShape upright(size(random) * 0.6f, size(random) * 1.5f);
        btCapsuleShapeX turned(size(random) * 0.6f, size(random) * 1.5f);
        // Every fourth sweep, from i = 3 on, meets the capsule built along X.
        btCapsuleShape& other = i % 4 == 3 ? static_cast<btCapsuleShape&>(turned) : upright;
        btCollisionObject object;
        object.setCollisionShape(&other);
        // Turned about the vertical, and the one along X stood up.
        btQuaternion pose(btVector3(0, 1, 0), unit(random) * 3.f);
        // The right-hand rotation applies first: it stands the X axis up, and the turn about the
        // vertical then leaves it upright. In the other order the capsule would end up leaning.
        if (&other == &turned) pose = pose * btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI);
        object.setWorldTransform(btTransform(pose, btVector3(unit(random), unit(random), 0)));
        const btVector3 from = btVector3(unit(random), unit(random) * 0.7f, unit(random)) * 4.f;
        // A spot near the other capsule, so that many of the sweeps meet it.
        const btVector3 aim = btVector3(unit(random), unit(random), unit(random)) * 1.2f;
        // The factor runs from 0.7 to 1.5: below 1 the sweep stops short of the spot, above 1 it
        // carries on past it.
        const btVector3 motion = (aim - from) * (0.5f + size(random));
        SweepContact contact;
        const Meeting meeting = meetShape(swept, from, motion, object, contact);
        told += meeting != Meeting::kUnsure;
        met += meeting == Meeting::kMeets;
        expectAsBullet(swept, from, motion, object, meeting, contact, "sweep " + std::to_string(i));
    }
    // More than 540 of the 600 must be definite. Without this, a meetShape that was unsure every
    // time would pass, since expectAsBullet accepts that answer.
    EXPECT_GT(told, sweeps * 9 / 10);
    EXPECT_GT(met, sweeps / 4) << "too few sweeps met the capsule to show anything";
}

}  // namespace
}  // namespace engine::testing
