#include <gtest/gtest.h>

#include "mission/Viewpoint.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace firstPerson::testing {
namespace {

// A camera at the origin looking along +z, the player, the marked point, the scene's canvas and
// the marker template (an image with a hint text below it), on a 1280 x 720 screen.
class ViewpointTest : public ::testing::Test {
protected:
    ViewpointTest() {
        camera = &engine.createObject("Eye").addComponent<engine::Camera>();
        player = &engine.createObject("Player");
        canvas = &engine.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        engine::SceneObject& marker = engine.createObject("Marker");
        marker.addComponent<engine::RectTransform>();
        templateImage = &marker.addComponent<engine::Image>();
        engine::SceneObject& hint = engine.createObject("Hint", &marker);
        hint.addComponent<engine::RectTransform>();
        hint.addComponent<engine::Text>();
        point = &engine.createObject("Crypt");
        point->transform().setPosition({0.f, 0.f, 20.f});
        viewpoint = &point->addComponent<Viewpoint>();
        viewpoint->cam = camera;
        viewpoint->PlayerController = player;
        viewpoint->ImageTemplate = templateImage;
        engine.tick(0.02);
    }

    glm::vec2 markerOnScreen() const {
        return viewpoint->ImageUI->getComponent<engine::RectTransform>()->screenPosition();
    }
    glm::vec2 markerFor(const glm::vec3& where) {
        point->transform().setPosition(where);
        engine.tick(0.02);
        return markerOnScreen();
    }

    engine::Engine engine;
    engine::Camera* camera = nullptr;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* canvas = nullptr;
    engine::Image* templateImage = nullptr;
    engine::SceneObject* point = nullptr;
    Viewpoint* viewpoint = nullptr;
};

TEST_F(ViewpointTest, AMarkerIsCopiedOntoTheCanvasWithTheHint) {
    ASSERT_NE(viewpoint->ImageUI.get(), nullptr);
    EXPECT_NE(viewpoint->ImageUI.get(), templateImage);
    EXPECT_EQ(viewpoint->ImageUI->object().parent(), canvas);
    ASSERT_NE(viewpoint->ImageText.get(), nullptr);
    EXPECT_EQ(viewpoint->ImageText->text, "Press E");
    EXPECT_EQ(viewpoint->ImageText->object().parent(), &viewpoint->ImageUI->object());
}

struct Fade {
    const char* what;
    float distance;
    float image;  // the alpha each fades toward
    float text;
};

class FadeTest : public ViewpointTest, public ::testing::WithParamInterface<Fade> {};

// From half shown, a frame of 20 ms goes a fifth of the way; a frame of 0.1 s or more gets
// there at once.
TEST_P(FadeTest, ImageAndHintFadeByTheirRanges) {
    const Fade& c = GetParam();
    player->transform().setPosition({0.f, 0.f, 20.f - c.distance});
    viewpoint->ImageUI->color.a = 0.5f;
    viewpoint->ImageText->color.a = 0.5f;
    engine.tick(0.02);
    EXPECT_FLOAT_EQ(viewpoint->Distance, c.distance);
    EXPECT_FLOAT_EQ(viewpoint->ImageUI->color.a, 0.5f + (c.image - 0.5f) * 0.2f);
    EXPECT_FLOAT_EQ(viewpoint->ImageText->color.a, 0.5f + (c.text - 0.5f) * 0.2f);
    engine.tick(0.25);
    EXPECT_FLOAT_EQ(viewpoint->ImageUI->color.a, c.image);
    EXPECT_FLOAT_EQ(viewpoint->ImageText->color.a, c.text);
    EXPECT_EQ(viewpoint->ImageUI->color.r, 1.f);
}

INSTANTIATE_TEST_SUITE_P(Distances, FadeTest,
                         ::testing::Values(Fade{"at 5 units", 5.f, 1.f, 0.f},
                                           Fade{"at 2 units", 2.f, 1.f, 1.f},
                                           Fade{"at 10 units", 10.f, 0.f, 0.f}),
                         [](const auto& info) { return std::to_string(int(info.param.distance)); });

TEST_F(ViewpointTest, APointAheadIsMarkedWhereTheCameraSeesIt) {
    const glm::vec2 ahead = markerFor({0.f, 0.f, 10.f});
    EXPECT_NEAR(ahead.x, 640.f, 1e-3f);
    EXPECT_NEAR(ahead.y, 360.f, 1e-3f);
    EXPECT_GT(markerFor({2.f, 0.f, 10.f}).x, 640.f);
}

// Behind the camera a point keeps its side: pushed to just in front of the camera plane, one to
// the right lands past the right edge, where a mirrored projection would put it left of the
// middle. Straight behind, and at the camera itself, it is marked in the middle.
TEST_F(ViewpointTest, APointBehindTheCameraKeepsItsSide) {
    EXPECT_LT(camera->worldToScreenPoint({2.f, 0.f, -10.f}).x, 640.f);
    EXPECT_GT(markerFor({2.f, 0.f, -10.f}).x, 1280.f);
    const glm::vec2 behind = markerFor({0.f, 0.f, -10.f});
    EXPECT_NEAR(behind.x, 640.f, 1e-3f);
    EXPECT_NEAR(behind.y, 360.f, 1e-3f);
    const glm::vec2 atTheEye = markerFor({0.f, 0.f, 0.000001f});
    EXPECT_NEAR(atTheEye.x, 640.f, 1e-3f);
    EXPECT_NEAR(atTheEye.y, 360.f, 1e-3f);
}

}  // namespace
}  // namespace firstPerson::testing
