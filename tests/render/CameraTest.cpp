/*
 * Checks how world points map to screen pixels and back, which camera counts as the main one, and
 * how the screen's size and orientation behave. Each camera test starts from a fixture with one
 * untagged camera at its default pose and field of view, and projects against the size Screen
 * holds at that moment. Screen is reached by static calls, so a setSize in a test changes what the
 * next worldToScreenPoint returns. Expected pixels are worked out from tangents of half the field
 * of view.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace engine::testing {
namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // The fixture keeps plain pointers to what the engine created and never deletes them.
        eye = &engine.createObject("Eye");
        camera = &eye->addComponent<Camera>();
    }

    Engine engine;
    SceneObject* eye = nullptr;
    Camera* camera = nullptr;
};

// The half-height of the view at 10 units with the default 60 degree field of view.
const float kHalfHeightAt10 = 10.f * std::tan(glm::radians(30.f));
// About 5.77 * 16 / 9 = 10.26 units, tied to the 1280 x 720 screen these tests start with.
const float kHalfWidthAt10 = kHalfHeightAt10 * 1280.f / 720.f;

TEST_F(CameraTest, PointsAheadLandOnTheScreenFromTheBottomLeftCorner) {
    struct Case {
        const char* what;
        glm::vec3 world;
        glm::vec3 screen;
    };
    // Screen z is the depth in world units. Doubling both offset and depth stays on the right
    // edge, while doubling the offset alone gives 640 + 2 * 640 = 1920: points off the screen are
    // not clamped.
    const Case cases[] = {
        {"straight ahead", {0.f, 0.f, 10.f}, {640.f, 360.f, 10.f}},
        {"top edge", {0.f, kHalfHeightAt10, 10.f}, {640.f, 720.f, 10.f}},
        {"bottom-left corner", {-kHalfWidthAt10, -kHalfHeightAt10, 10.f}, {0.f, 0.f, 10.f}},
        {"right edge, twice as far", {2.f * kHalfWidthAt10, 0.f, 20.f}, {1280.f, 360.f, 20.f}},
        {"off the screen to the right", {2.f * kHalfWidthAt10, 0.f, 10.f}, {1920.f, 360.f, 10.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec3 screen = camera->worldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-2);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-2);
        EXPECT_NEAR(screen.z, c.screen.z, 1e-4);
        // The way back needs the depth in z, since a pixel alone only names a ray.
        const glm::vec3 back = camera->screenToWorldPoint(screen);
        EXPECT_NEAR(glm::length(back - c.world), 0.f, 1e-3);
    }
}

TEST_F(CameraTest, PointsBehindHaveANegativeDepthAndMirror) {
    // Dividing by a negative depth flips the sign of both offsets, so x and y fall below the
    // centre at 640, 360.
    const glm::vec3 behind = camera->worldToScreenPoint({1.f, 1.f, -5.f});
    EXPECT_NEAR(behind.z, -5.f, 1e-5);
    EXPECT_LT(behind.x, 640.f) << "right of the camera and behind it projects to the left";
    EXPECT_LT(behind.y, 360.f);
    // A point level with the camera has depth zero, where a plain division would give infinity.
    const glm::vec3 inThePlane = camera->worldToScreenPoint({3.f, 0.f, 0.f});
    EXPECT_EQ(inThePlane.z, 0.f);
    EXPECT_TRUE(std::isfinite(inThePlane.x));
}

TEST_F(CameraTest, TheProjectionFollowsTheCamerasPoseFieldOfViewAndTheScreen) {
    eye->transform().setPosition({5.f, 2.f, 0.f});
    eye->transform().setEulerAngles({0.f, 90.f, 0.f});  // looking along +x, right is -z
    glm::vec3 screen = camera->worldToScreenPoint({15.f, 2.f, -kHalfWidthAt10});
    EXPECT_NEAR(screen.x, 1280.f, 1e-2);
    EXPECT_NEAR(screen.y, 360.f, 1e-2);
    EXPECT_NEAR(screen.z, 10.f, 1e-4);

    camera->setFieldOfView(120.f);
    screen = camera->worldToScreenPoint({15.f, 2.f + kHalfHeightAt10, 0.f});
    // tan 30 / tan 60 is a third, so the point that was on the top edge at 720 drops to 360 + 120
    // = 480.
    EXPECT_NEAR(screen.y,
                360.f + 360.f * std::tan(glm::radians(30.f)) / std::tan(glm::radians(60.f)), 1e-2)
        << "a wider view shows the same point nearer the middle";

    Screen::setSize(720, 1280);
    screen = camera->worldToScreenPoint({15.f, 2.f, 0.f});
    EXPECT_NEAR(screen.x, 360.f, 1e-2);
    EXPECT_NEAR(screen.y, 640.f, 1e-2);
}

// Sideways screens keep the set vertical view; a taller one widens it until it sees to the sides
// as far as a 4:3 screen would, but never to more than twice its height, and a wider setting
// (running) still widens an upright view. The picture the renderer draws agrees with the marks.
TEST_F(CameraTest, AnUprightScreenSeesToTheSidesAsASquarishSidewaysOneWithinALimit) {
    struct Case {
        const char* what;
        int width, height;
        float fieldOfView;
        float halfWidthAtOne;  // the view's half-width at a depth of one
    };
    const float tan30 = std::tan(glm::radians(30.f));
    // At 900 x 1000, matching 4:3 takes a half-height of 0.770 / 0.9 = 0.855, under the limit of 2
    // * tan 30 = 1.155. At 720 x 1280 it would take 1.369, so the limit holds and the half-width
    // is 1.155 * 0.5625 = 0.650.
    const Case cases[] = {
        {"sideways, as set", 1280, 720, 60.f, tan30 * 1280.f / 720.f},
        {"a small window, as set", 900, 600, 60.f, tan30 * 1.5f},
        {"4:3, as set", 960, 720, 60.f, tan30 * 4.f / 3.f},
        {"nearly square: as wide as 4:3", 900, 1000, 60.f, tan30 * 4.f / 3.f},
        {"upright: twice as tall at most", 720, 1280, 60.f, tan30 * 2.f * 720.f / 1280.f},
        {"upright, running", 720, 1280, 65.f, std::tan(glm::radians(32.5f)) * 2.f * 720.f / 1280.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::setSize(c.width, c.height);
        camera->setFieldOfView(c.fieldOfView);
        const glm::vec3 rightEdge = camera->worldToScreenPoint({c.halfWidthAtOne * 3.f, 0.f, 3.f});
        EXPECT_NEAR(rightEdge.x, static_cast<float>(c.width), 1e-2);
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        // drawnFieldOfView gives the full vertical angle in degrees, hence the half before the
        // tangent.
        const float drawnHalfHeight =
            std::tan(glm::radians(camera->drawnFieldOfView(aspect)) * 0.5f);
        EXPECT_NEAR(drawnHalfHeight * aspect, c.halfWidthAtOne, 1e-4) << "drawn as marked";
        EXPECT_EQ(camera->fieldOfView(), c.fieldOfView) << "the setting is kept as it is";
    }
}

TEST_F(CameraTest, FieldOfViewStaysAProperAngle) {
    // Settings are held within 1 to 179 degrees; at 0 or 180 the tangent of the half angle is zero
    // or unbounded.
    const std::pair<float, float> cases[] = {{40.f, 40.f}, {0.f, 1.f}, {-5.f, 1.f}, {200.f, 179.f}};
    for (auto [set, kept] : cases) {
        camera->setFieldOfView(set);
        EXPECT_FLOAT_EQ(camera->fieldOfView(), kept) << set;
    }
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledTaggedOneElseTheFirstEnabledOne) {
    EXPECT_EQ(Camera::main(), camera) << "no tagged camera: the first one";
    SceneObject& player = engine.createObject("Player");
    SceneObject& head = engine.createObject("Head", &player);
    head.setTag("MainCamera");
    auto& playerCamera = head.addComponent<Camera>();
    EXPECT_EQ(Camera::main(), &playerCamera);

    playerCamera.setEnabled(false);
    EXPECT_EQ(Camera::main(), camera);
    playerCamera.setEnabled(true);
    // The head's camera is enabled again by now, so it is its parent being inactive that rules it
    // out.
    player.setActive(false);
    EXPECT_EQ(Camera::main(), camera);
    camera->setEnabled(false);
    // With no usable camera main() is null, so callers have to check.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(ScreenTest, TheSizeSetsTheOrientationUntilTheDeviceReportsOne) {
    Context context;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    Screen::setSize(1080, 1920);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    // A reported orientation wins over the one the size implies.
    Screen::setOrientation(ScreenOrientation::PortraitUpsideDown);
    EXPECT_EQ(orientationName(Screen::orientation()), "PortraitUpsideDown");
    Screen::setSize(0, -3);
    EXPECT_EQ(Screen::width(), 1) << "a screen always has a pixel, so projections stay finite";
    EXPECT_EQ(Screen::height(), 1);
}

}  // namespace
}  // namespace engine::testing
