// The enemies read in the dark: the prologue's tutorial zombie, walking up the night road at the
// player, drawn as the player sees it from 8 m with the lantern in hand, stands out from what is
// around it in the picture, sideways and upright.

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "app/GameSession.h"
#include "app/Scenario.h"
#include "app/ScenarioLog.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PngImage.h"
#include "tests/prefs/TempDir.h"

namespace gravelight::testing {
namespace {

constexpr float kAttackDistance = 8.f;
const std::string kZombie = "/Chapters/Chapter 0/TutorialZombie";
const std::string kPlayer = "/Chapters/Chapter 0/Player";

// A rectangle of the picture, in pixels from its top-left corner.
struct Area {
    int left, top, right, bottom;
};

// The mean brightness (0..255) of the pixels of `outer` that lie outside `inner` (none: all).
double meanBrightness(const engine::PngImage& image, const Area& outer, const Area* inner) {
    double sum = 0.0;
    int count = 0;
    for (int y = std::max(outer.top, 0); y < std::min(outer.bottom, image.height); ++y) {
        for (int x = std::max(outer.left, 0); x < std::min(outer.right, image.width); ++x) {
            if (inner && x >= inner->left && x < inner->right && y >= inner->top &&
                y < inner->bottom)
                continue;
            const std::uint8_t* p =
                &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

// Where a world point falls in the picture, from its top-left corner.
glm::vec2 pictureAt(const glm::vec3& world, int height) {
    const glm::vec3 screen = engine::Camera::main()->worldToScreenPoint(world);
    return {screen.x, static_cast<float>(height) - screen.y};
}

struct Shape {
    int width, height;
};

void hideCanvases(engine::SceneObject& object) {
    if (object.getComponent<engine::Canvas>()) {
        object.setActive(false);
        return;
    }
    for (const auto& child : object.children())
        hideCanvases(*child);
}

class NightContrastTest : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override { engine::Log::setStderr(false); }
    engine::Context context_;
    engine::testing::TempDir folder_;
};

TEST_P(NightContrastTest, TheTutorialZombieStandsOutFromTheNightAtItsAttackRange) {
    const Shape shape = GetParam();
    LaunchOptions options;
    options.headless = true;
    options.dataDir = folder_ / "data";
    options.width = shape.width;
    options.height = shape.height;
    options.scene = "MainGame";
    GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.start(error)) << error;
    // The prologue played as a player plays it, to the gun taken on the road and its zombie let
    // loose; the player turns to face it as it walks up, until the tutorial holds the game.
    std::optional<ScenarioScript> script = ScenarioScript::parse(
        "wait-for scene MainGame\ninclude chapter0_to_tutorial.scn\nface \"" + kZombie +
            "\"\nwait-for active \"/Chapters/Chapter 0/TutorialControls\" within 6\n",
        error, std::filesystem::path(GRAVELIGHT_CONTENT_DIR) / "scenarios" / "chapters");
    ASSERT_TRUE(script) << error;
    ScenarioLog log;
    Scenario scenario(session, log);
    const Scenario::Outcome outcome = scenario.play(*script);
    ASSERT_TRUE(outcome.passed) << outcome.line << ": " << outcome.reason;
    engine::SceneObject& zombie = *session.engine().find(kZombie);
    engine::SceneObject& player = *session.engine().find(kPlayer);
    const auto distance = [&] {
        glm::vec3 apart = zombie.transform().position() - player.transform().position();
        apart.y = 0.f;
        return glm::length(apart);
    };
    // The tutorial holds the game with the zombie farther off; the player is brought up to it
    // along the line it faces, as the few steps forward would.
    ASSERT_GT(distance(), kAttackDistance);
    glm::vec3 away = player.transform().position() - zombie.transform().position();
    away.y = 0.f;
    const glm::vec3 standing =
        zombie.transform().position() + glm::normalize(away) * kAttackDistance;
    player.transform().setPosition({standing.x, player.transform().position().y, standing.z});
    ASSERT_NEAR(distance(), kAttackDistance, 0.01f);

    // The world alone: the tutorial's words and the controls are put away, as they would
    // otherwise be measured as part of the zombie.
    for (const auto& root : session.engine().rootObjects())
        hideCanvases(*root);
    const auto picture = folder_ / "zombie.png";
    ASSERT_TRUE(session.takeScreenshot(picture, error)) << error;
    engine::PngImage image;
    ASSERT_TRUE(engine::PngImage::read(picture, image, error)) << error;
    // The zombie's body and head, from its feet to the top of its head, as wide as its body.
    const glm::vec3 feet = zombie.transform().position() - glm::vec3(0.f, 0.9f, 0.f);
    const glm::vec3 crown = zombie.transform().position() + glm::vec3(0.f, 0.8f, 0.f);
    const glm::vec2 low = pictureAt(feet, shape.height);
    const glm::vec2 high = pictureAt(crown, shape.height);
    const float tall = low.y - high.y;
    const float halfWide = tall * 0.15f;
    const Area body{static_cast<int>(low.x - halfWide), static_cast<int>(high.y),
                    static_cast<int>(low.x + halfWide), static_cast<int>(low.y)};
    const int margin = static_cast<int>(tall * 0.5f);
    const Area around{body.left - margin, body.top - margin, body.right + margin,
                      body.bottom + margin};
    const double figure = meanBrightness(image, body, nullptr);
    const double night = meanBrightness(image, around, &body);
    // Told apart at a glance on a phone's screen at night: sixteen steps of 255 between the
    // figure and the dark round it (a lantern's light alone on the dark body gave thirteen), and
    // two fifths of the brighter one's light.
    const double difference = std::abs(figure - night);
    EXPECT_GE(difference, 16.0) << "figure " << figure << ", around it " << night;
    EXPECT_GE(difference / std::max(figure, night), 0.4)
        << "figure " << figure << ", around it " << night;
}

INSTANTIATE_TEST_SUITE_P(Shapes, NightContrastTest,
                         ::testing::Values(Shape{1280, 720}, Shape{720, 1280}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace gravelight::testing
