#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "player/RotateObject.h"
#include "player/SmoothMouse.h"
#include "player/ToggleLight.h"

namespace {

struct Clamped {
    float angle, min, max, result;
};

class ClampAngleTest : public ::testing::TestWithParam<Clamped> {};

TEST_P(ClampAngleTest, TakesTheRemainderOfAWholeTurnWithItsSignThenClamps) {
    const Clamped c = GetParam();
    EXPECT_FLOAT_EQ(SmoothMouse::ClampAngle(c.angle, c.min, c.max), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClampAngleTest,
    ::testing::Values(Clamped{370.f, -360.f, 360.f, 10.f}, Clamped{-725.f, -360.f, 360.f, -5.f},
                      Clamped{90.f, -60.f, 60.f, 60.f}, Clamped{-90.f, -60.f, 60.f, -60.f},
                      Clamped{420.f, -60.f, 60.f, 60.f}, Clamped{45.f, -60.f, 60.f, 45.f}));

// A free-look camera turned by the mouse, frame by frame.
class SmoothMouseTest : public ::testing::Test {
protected:
    SmoothMouseTest() {
        look = &engine.createObject("Look").addComponent<SmoothMouse>();
        look->axes = SmoothMouse::RotationAxes::MouseY;
    }
    // The mouse moved `units` of axis in one frame (15 degrees a unit by default).
    void frame(float units = 0.f) {
        if (units != 0.f) input.moveMouse({0.f, units});
        engine.tick(0.02);
    }
    void still(int frames) {
        for (int i = 0; i < frames; ++i)
            frame();
    }
    // How far up the view looks, degrees.
    float pitch() const { return glm::degrees(std::asin(look->transform().forward().y)); }

    engine::Engine engine;
    engine::InputSystem& input = engine::InputSystem::current();
    SmoothMouse* look;
};

// The average runs over the last 19 frames: a move after a rest is reached a nineteenth a frame.
TEST_F(SmoothMouseTest, AMoveIsReachedGraduallyOverNineteenFrames) {
    still(30);
    frame(2.f);  // 30 degrees
    EXPECT_NEAR(pitch(), 30.f / 19.f, 1e-3f);
    still(9);
    EXPECT_NEAR(pitch(), 30.f * 10.f / 19.f, 1e-3f);
    still(8);
    EXPECT_LT(pitch(), 30.f - 1.f);
    still(1);
    EXPECT_NEAR(pitch(), 30.f, 1e-3f);
}

// The angle the mouse added up is never clamped, only its average: a mouse moved past the limit
// has to come all the way back before the view leaves it.
TEST_F(SmoothMouseTest, TheViewStaysAtTheLimitUntilTheMouseComesBackAsFar) {
    frame(10.f);  // 150 degrees up
    still(30);
    EXPECT_NEAR(pitch(), 60.f, 1e-3f);
    frame(-5.f);  // back to 75, still past the limit
    still(30);
    EXPECT_NEAR(pitch(), 60.f, 1e-3f);
    frame(-5.f);  // back to level
    still(30);
    EXPECT_NEAR(pitch(), 0.f, 1e-3f);
}

TEST_F(SmoothMouseTest, FreezesTheRotationOfABodyItTurns) {
    engine::SceneObject& ball = engine.createObject("Ball");
    ball.addComponent<engine::SphereCollider>();
    auto& body = ball.addComponent<engine::RigidBody>();
    ball.addComponent<SmoothMouse>();
    frame();
    EXPECT_TRUE(body.freezeRotation());
}

class RotateObjectTest : public ::testing::Test {
protected:
    RotateObjectTest() {
        engine::SceneObject& object = engine.createObject("Exhibit");
        object.transform().setRotation(glm::angleAxis(glm::radians(40.f), glm::vec3(0, 0, 1)));
        turner = &object.addComponent<RotateObject>();
        turner->Sensitivity = 10.f;
    }

    engine::Engine engine;
    engine::InputSystem& input = engine::InputSystem::current();
    RotateObject* turner;
};

TEST_F(RotateObjectTest, TurnsWhileFireIsHeldAndSnapsBackOnRelease) {
    input.buttonDown("Fire1");
    input.moveMouse({0.f, 0.5f});
    engine.tick(0.02);
    EXPECT_TRUE(turner->isRotating);
    EXPECT_FALSE(engine::Input::cursorVisible());
    EXPECT_EQ(engine::Input::cursorLockMode(), engine::CursorLockMode::Locked);
    // A quaternion part of 0.5 x 10 x 0.02 = 0.1: about 0.2 radians about the world's x axis.
    const glm::quat expected = glm::normalize(
        glm::quat(1.f, 0.1f, 0.f, 0.f) * glm::angleAxis(glm::radians(40.f), glm::vec3(0, 0, 1)));
    EXPECT_NEAR(std::abs(glm::dot(turner->transform().rotation(), expected)), 1.f, 1e-6f);

    input.buttonUp("Fire1");
    engine.tick(0.02);
    EXPECT_FALSE(turner->isRotating);
    EXPECT_EQ(turner->transform().rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_TRUE(engine::Input::cursorVisible());
    EXPECT_EQ(engine::Input::cursorLockMode(), engine::CursorLockMode::None);
}

class ToggleLightTest : public ::testing::Test {
protected:
    ToggleLightTest() {
        light = &engine.createObject("Spotlight");
        toggle = &engine.createObject("Switch").addComponent<ToggleLight>();
        toggle->Spot1ight = light;
        engine.tick(0.02);
    }
    void pressL() {
        input.keyDown(engine::Key::L);
        engine.tick(0.02);
        input.keyUp(engine::Key::L);
    }

    engine::Engine engine;
    engine::InputSystem& input = engine::InputSystem::current();
    engine::SceneObject* light;
    ToggleLight* toggle;
};

TEST_F(ToggleLightTest, TheLightFollowsAPressOneFrameLater) {
    EXPECT_FALSE(light->activeSelf());
    pressL();
    EXPECT_TRUE(toggle->onOff);
    EXPECT_FALSE(light->activeSelf());
    engine.tick(0.02);
    EXPECT_TRUE(light->activeSelf());
    pressL();
    engine.tick(0.02);
    EXPECT_FALSE(light->activeSelf());
}

TEST_F(ToggleLightTest, ToggleInTheFrameOfAPressFlipsASecondTime) {
    pressL();
    toggle->toggle();
    EXPECT_FALSE(toggle->onOff);
}

}  // namespace
