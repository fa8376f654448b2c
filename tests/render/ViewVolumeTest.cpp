/*
 * Checks with numbers alone, drawing nothing, that a view volume drops a mesh only when its
 * bounding sphere lies wholly outside the view or past the fog. The sphere is made round a box in
 * the mesh's own space, and the model matrix places and scales it for the test.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ViewVolume.h"

namespace engine::testing {
namespace {

// A camera at the origin looking down -z (GL's way), 90 degrees each way, seeing 0.5 to 100 m;
// fog hides what lies past 40 m.
ViewVolume cameraAtTheOrigin(float reach) {
    const glm::mat4 projection = glm::perspective(glm::radians(90.f), 1.f, 0.5f, 100.f);
    // The projection serves as the whole view-projection, because a camera at the origin looking
    // down -z has an identity view matrix.
    return ViewVolume(projection, glm::vec3(0.f), reach);
}

glm::mat4 placedAt(const glm::vec3& position, float scale = 1.f) {
    return glm::scale(glm::translate(glm::mat4(1.f), position), glm::vec3(scale));
}

TEST(ViewVolumeTest, LeavesOutOnlyWhatLiesWhollyOutsideTheViewOrPastTheFog) {
    const BoundingSphere unit = BoundingSphere::around(glm::vec3(-0.5f), glm::vec3(0.5f));
    struct Case {
        const char* what;
        glm::mat4 model;
        float reach;
        bool shown;
    };
    // At z -10 the view reaches 10 to each side, and the unit cube's sphere has radius 0.87. At x
    // -12 its centre is 2 / sqrt(2) = 1.41 outside the left plane, so it is dropped; at x -10.5 it
    // is 0.35 outside and still crosses. A reach of 0 means no fog limit.
    const Case cases[] = {
        {"ahead", placedAt({0, 0, -10}), 40.f, true},
        {"behind", placedAt({0, 0, 10}), 40.f, false},
        {"wholly beyond the left edge", placedAt({-12, 0, -10}), 40.f, false},
        {"its centre outside, its side across the edge", placedAt({-10.5f, 0, -10}), 40.f, true},
        {"a small mesh outside, grown across the edge by its scale", placedAt({-13, 0, -10}, 8.f),
         40.f, true},
        {"beyond the far side", placedAt({0, 0, -102}), 0.f, false},
        {"behind the camera across the near side", placedAt({0, 0, 0.2f}), 40.f, true},
        {"deep in the fog", placedAt({0, 0, -50}), 40.f, false},
        {"reaching out of the fog", placedAt({0, 0, -40.6f}, 2.f), 40.f, true},
        {"as deep with no fog", placedAt({0, 0, -50}), 0.f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cameraAtTheOrigin(c.reach).mayShow(unit, c.model), c.shown) << c.what;
}

TEST(ViewVolumeTest, TheBoxRoundTheVerticesAndTheSphereRoundTheBoxHoldThemAll) {
    // Two floats after each position, which the box does not read; nothing near the origin.
    const std::vector<float> vertices = {3.f, 2.f, 2.f, 9.f, 9.f,  -1.f, 1.f, -2.f,
                                         9.f, 9.f, 1.f, 0.5f, 1.f, -9.f, -9.f};
    // The stride of 5 floats steps over the two extras. The lowest y is 0.5, so a box grown from
    // the origin would wrongly give 0.
    const BoundingBox box = BoundingBox::of(vertices, 5);
    EXPECT_EQ(box.min, glm::vec3(-1.f, 0.5f, -2.f));
    EXPECT_EQ(box.max, glm::vec3(3.f, 2.f, 2.f));
    EXPECT_EQ(BoundingBox::of({}, 5).max, glm::vec3(0.f));
    const BoundingSphere sphere = BoundingSphere::around({-1.f, 0.f, -2.f}, {3.f, 2.f, 2.f});
    EXPECT_EQ(sphere.centre, glm::vec3(1.f, 1.f, 0.f));
    EXPECT_FLOAT_EQ(sphere.radius, 3.f);
}

}  // namespace
}  // namespace engine::testing
