/*
 * Checks how UI rectangles are computed from anchors, pivot, size and position, how a canvas
 * scales them to the real screen, which canvas counts as the first, and how a column closes the
 * gap of a hidden item. The tests build small scenes in code or from JSON and compare screen
 * rectangles in pixels, measured from the bottom-left corner. Tests that set no screen size expect
 * 1280 x 720.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ColumnLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace engine::testing {
namespace {

// The edges are checked one by one without stopping, so a failure shows each edge that is off. The
// comparison allows for float rounding.
void expectRect(const ScreenRect& rect, glm::vec2 min, glm::vec2 max) {
    EXPECT_FLOAT_EQ(rect.min.x, min.x);
    EXPECT_FLOAT_EQ(rect.min.y, min.y);
    EXPECT_FLOAT_EQ(rect.max.x, max.x);
    EXPECT_FLOAT_EQ(rect.max.y, max.y);
}

// The anchors mark out a part of the parent's rectangle, sizeDelta is added to the size of that
// part, and the pivot says which point of the element is placed there, moved by anchoredPosition.
// The fields are set with no tick before screenRect is read, so the result has to follow them at
// once.
TEST(LayoutTest, RectanglesFollowAnchorsPivotSizeAndPosition) {
    Engine engine;
    Screen::setSize(1000, 500);
    SceneObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>().referenceResolution = {0.f, 0.f};  // one pixel a pixel
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        glm::vec2 min, max;
    };
    // In the second row the anchor point is (500, 250), moved to (510, 230); half of 100 x 50 on
    // each side gives 460..560 and 205..255. In the row with a margin the anchors span 1000 x 500,
    // and a sizeDelta of -20 leaves 980 x 480 about the centre, so 10 pixels stay free at each
    // edge.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {450, 225}, {550, 275}},
        {"moved from the centre",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 50},
         {10, -20},
         {460, 205},
         {560, 255}},
        {"bottom-left corner, pivot at its own corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {80, 40},
         {5, 5},
         {5, 5},
         {85, 45}},
        {"top-right corner, pivot at its own corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {80, 40},
         {0, 0},
         {920, 460},
         {1000, 500}},
        {"stretched over the screen less a margin",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-20, -20},
         {0, 0},
         {10, 10},
         {990, 490}},
        {"stretched along the bottom",
         {0, 0},
         {1, 0},
         {.5f, 0},
         {0, 60},
         {0, 0},
         {0, 0},
         {1000, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& element = engine.createObject("Element", &canvas);
        auto& rect = element.addComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.sizeDelta = c.sizeDelta;
        rect.anchoredPosition = c.anchoredPosition;
        expectRect(rect.screenRect(), c.min, c.max);
        engine.destroy(element);
    }
}

TEST(LayoutTest, AChildIsPlacedInItsParentsRectangleAndCanBeMovedToAScreenPoint) {
    Engine engine;
    attachScene(engine, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "RectTransform", "sizeDelta": [5, 5]}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
           "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [400, 200],
           "anchoredPosition": [100, 100]}], "children": [
          {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
             "anchorMax": [0.5, 1], "sizeDelta": [0, 0]}]},
          {"name": "Marker", "components": [{"type": "RectTransform", "sizeDelta": [20, 20],
             "pivot": [0.5, 0]}]}]}]}]})");
    // The canvas's own sizeDelta of 5 x 5 has no effect: its rectangle is the whole screen.
    expectRect(engine.find("/Canvas")->getComponent<RectTransform>()->screenRect(), {0, 0},
               {1280, 720});
    // Panel covers (100, 100) to (500, 300). Fill's anchors take the left half of its 400 pixels
    // and its full height, so it ends at x 300.
    expectRect(engine.find("/Canvas/Panel/Fill")->getComponent<RectTransform>()->screenRect(),
               {100, 100}, {300, 300});

    auto* marker = engine.find("/Canvas/Panel/Marker")->getComponent<RectTransform>();
    // screenPosition is the pivot's point, not the rectangle's centre: Marker's pivot is the
    // middle of its bottom edge, put at Panel's centre (300, 200). Moved to (50, 600), it reaches
    // 10 pixels to each side and 20 upward, and nothing holds it inside Panel.
    EXPECT_EQ(marker->screenPosition(), glm::vec2(300, 200));
    marker->setScreenPosition({50, 600});
    EXPECT_EQ(marker->screenPosition(), glm::vec2(50, 600));
    expectRect(marker->screenRect(), {40, 600}, {60, 620});
}

// A layout made for 1280 x 720 scales by the screen's shorter side, so its controls keep their
// size on a wide screen and on a phone held upright, while a stretched background still covers
// the whole screen.
TEST(LayoutTest, ALayoutScalesFromItsReferenceScreenToFitTheRealOne) {
    struct Case {
        int width, height;
        float scale;
        glm::vec2 buttonMin, buttonMax;
    };
    // The scale is the shorter side over 720, so 2400 x 1080 gives 1.5, where the width alone
    // would give 1.875. Play's centre is then at x 1200, y 540 + 55 * 1.5 = 622.5, and its 320 x
    // 70 becomes 480 x 105: x 960..1440, y 570..675.
    const Case cases[] = {
        {1280, 720, 1.f, {480, 380}, {800, 450}},
        {1920, 1080, 1.5f, {720, 570}, {1200, 675}},
        {2400, 1080, 1.5f, {960, 570}, {1440, 675}},
        {720, 1280, 1.f, {200, 660}, {520, 730}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Engine engine;
        Screen::setSize(c.width, c.height);
        attachScene(engine, R"({"objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Background", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
               "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
            {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [320, 70],
               "anchoredPosition": [0, 55]}]}]}]})");
        EXPECT_FLOAT_EQ(engine.find("/Canvas")->getComponent<Canvas>()->scaleFactor(), c.scale);
        expectRect(engine.find("/Canvas/Background")->getComponent<RectTransform>()->screenRect(),
                   {0, 0}, {static_cast<float>(c.width), static_cast<float>(c.height)});
        auto* play = engine.find("/Canvas/Play")->getComponent<RectTransform>();
        expectRect(play->screenRect(), c.buttonMin, c.buttonMax);
        // The point is given in screen pixels, so the scale must be undone when it is stored; at
        // 1.5 a position kept unscaled would not read back as (100, 100).
        play->setScreenPosition({100, 100});
        EXPECT_EQ(play->screenPosition(), glm::vec2(100, 100));
    }
}

TEST(CanvasTest, TheFirstCanvasIsTheLoadedScenesFirstActiveOne) {
    Engine engine;
    EXPECT_EQ(Canvas::first(), nullptr);
    SceneObject& kept = engine.createObject("Promotion");
    kept.addComponent<Canvas>();
    engine.keepAcrossLoads(kept);
    EXPECT_EQ(Canvas::first(), nullptr) << "an object kept across loads is in no scene";

    // Pause comes first but is inactive. Hud lies deeper than Other yet belongs to an earlier
    // root, so the search goes through one root's children before the next root.
    attachScene(engine, R"({"objects": [
      {"name": "Pause", "active": false, "components": [{"type": "Canvas"}]},
      {"name": "World", "children": [{"name": "Hud", "components": [{"type": "Canvas"}]}]},
      {"name": "Other", "components": [{"type": "Canvas"}]}]})");
    ASSERT_NE(Canvas::first(), nullptr);
    EXPECT_EQ(Canvas::first()->object().path(), "/World/Hud");
}

// A column of four buttons 80 apart, the last one anchored to the top of the screen as a
// scene may place it: a hidden one's place goes to the next, whatever its anchors.
TEST(ColumnLayoutTest, TheShownItemsTakeTheFirstPlacesSoAHiddenOneLeavesNoGap) {
    Engine engine;
    attachScene(engine, R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Column", "components": [{"type": "ColumnLayout", "items": [
          "/Canvas/Play", "/Canvas/Resume", "/Canvas/Settings", "/Canvas/Exit"]}]},
        {"name": "Play", "components": [{"type": "RectTransform", "anchoredPosition": [0, 80]}]},
        {"name": "Resume", "components": [{"type": "RectTransform"}]},
        {"name": "Settings", "components": [{"type": "RectTransform", "sizeDelta": [300, 60],
          "anchoredPosition": [0, -80]}]},
        {"name": "Exit", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1],
          "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -600]}]}]}]})");
    auto& column = *engine.find("/Canvas/Column")->getComponent<ColumnLayout>();
    const auto centreY = [&](const char* path) {
        return engine.find(path)->getComponent<RectTransform>()->screenRect().center().y;
    };
    SceneObject& resume = *engine.find("/Canvas/Resume");
    struct Case {
        const char* what;
        bool resumeShown;
        float playY, resumeY, settingsY, exitY;
    };
    // With Resume hidden, Settings moves to 360 and Exit to Settings' place at 280. In the last
    // row Exit must return to 70, its own place (top edge at 720 - 600 = 120, height 100), so
    // layOut has to work from the places the scene gave, not from where the last call left the
    // items.
    const Case cases[] = {
        {"all shown: each in its own place", true, 440.f, 360.f, 280.f, 70.f},
        {"resume hidden: the rest close up", false, 440.f, 360.f, 360.f, 280.f},
        {"resume shown again: back in its place", true, 440.f, 360.f, 280.f, 70.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resume.setActive(c.resumeShown);
        column.layOut();
        EXPECT_FLOAT_EQ(centreY("/Canvas/Play"), c.playY);
        // A hidden item holds no place in the column, so its position is not checked.
        if (c.resumeShown) {
            EXPECT_FLOAT_EQ(centreY("/Canvas/Resume"), c.resumeY);
        }
        EXPECT_FLOAT_EQ(centreY("/Canvas/Settings"), c.settingsY);
        EXPECT_FLOAT_EQ(centreY("/Canvas/Exit"), c.exitY);
        EXPECT_FLOAT_EQ(
            engine.find("/Canvas/Settings")->getComponent<RectTransform>()->screenRect().size().x,
            300.f)
            << "an item keeps its own size in another place";
    }
    resume.setActive(false);
    // No call to layOut here: the tick alone must move Settings up into the place of the hidden
    // Resume.
    engine.tick(1.0 / 60.0);
    EXPECT_FLOAT_EQ(centreY("/Canvas/Settings"), 360.f) << "laid out in every frame";
}

}  // namespace
}  // namespace engine::testing
