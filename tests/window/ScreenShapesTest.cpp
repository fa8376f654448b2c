// Every screen shape the game ships for, held either way: each screen's tappable controls lie
// inside the screen, apart from one another and from what the player reads, clear of the
// banner's strip, and a finger's size;
// and in the real window each shape shows the menu's buttons where their rectangles say.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/Launch.h"
#include "monetisation/AdsManagerR.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PngImage.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "tests/prefs/TempDir.h"

namespace gravelight::testing {
namespace {

struct Shape {
    int width, height;
};
// A phone held sideways, a larger one, a wide one, a phone held upright, and a small window on
// the desktop.
constexpr Shape kShapes[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {720, 1280}, {900, 600}};

std::string nameOf(const Shape& shape) {
    return std::to_string(shape.width) + " x " + std::to_string(shape.height);
}

// A fingertip is about a ninth of a phone's shorter side wide; a control less than a twelfth of
// that side across is missed as often as it is hit.
float fingerOn(const Shape& shape) {
    return static_cast<float>(std::min(shape.width, shape.height)) / 12.f;
}

// The ad manager, kept across scene loads, and the backing strip it shows under the banner.
constexpr const char* kAdsManager = "/AdsManager";
constexpr const char* kBannerStrip = "/AdsManager/BannerBackImage";

// One screen a player meets: the objects shown for it, and the subtrees whose tappable controls
// and readouts it offers (an item or interaction button shown too, so every combination is
// covered).
struct PlayerScreen {
    const char* name;
    const char* scene;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
    std::vector<std::string> roots;
    bool bannerShows;
};

const std::string kPrologue = "/Chapters/Chapter 0";
const std::string kPrologueHud = kPrologue + "/Player";
const std::string kChapter2Hud = "/Missions/Mission 2/Player";

std::vector<PlayerScreen> screens() {
    return {
        {"privacy terms", "Splash", {}, {}, {"/Canvas/PrivacyPanel"}, true},
        {"first scene", "Splash", {}, {"/Canvas/PrivacyPanel"}, {"/Canvas"}, true},
        {"rating prompt",
         "Splash",
         {"/Rating/RateUsPanel", "/Rating/RateUsPanel/RateButton"},
         {},
         {"/Rating/RateUsPanel"},
         true},
        {"menu", "MainMenu", {"/Canvas/MainPanel/ResumeButton"}, {}, {"/Canvas/MainPanel"}, true},
        {"chapters",
         "MainMenu",
         {"/Canvas/ChapterSelectionPanel"},
         {},
         {"/Canvas/ChapterSelectionPanel"},
         true},
        {"settings", "MainMenu", {"/Canvas/SettingPanel"}, {}, {"/Canvas/SettingPanel"}, true},
        {"exit", "MainMenu", {"/Canvas/ExitPanel"}, {}, {"/Canvas/ExitPanel"}, true},
        {"prologue HUD",
         "MainGame",
         {kPrologue, kPrologueHud + "/Interacter/Canvas/Message",
          kPrologueHud + "/Canvas/GunButton",
          kPrologueHud + "/Interacter/Canvas/InteractionButton"},
         {},
         {kPrologueHud, "/Canvas/PauseButton"},
         false},
        {"shooting tutorial",
         "MainGame",
         {kPrologue, kPrologue + "/TutorialControls",
          kPrologueHud + "/Interacter/Canvas/InteractionButton"},
         {},
         {kPrologueHud, "/Canvas/PauseButton", kPrologue + "/TutorialControls"},
         false},
        {"pause", "MainGame", {"/PauseCanvas/PausePanel"}, {}, {"/PauseCanvas/PausePanel"}, true},
        {"death",
         "MainGame",
         {kPrologue, kPrologue + "/Mission", kPrologue + "/Mission/Canvas/LevelFailed"},
         {},
         {"/Chapters/Chapter 0/Mission/Canvas/LevelFailed"},
         true},
        {"chapter HUD",
         "MainGame 1",
         {"/Missions/Mission 2", "/Canvas/Message", kChapter2Hud + "/Canvas/GunButton",
          kChapter2Hud + "/Interacter/Canvas/InteractionButton"},
         {},
         {kChapter2Hud, "/Canvas/PauseButton", "/Canvas/Message",
          "/Missions/Mission 2/Canvas/Timer", "/Missions/Mission 2/Level/Call"},
         false},
        {"chapter pause", "MainGame 1", {"/PauseCanvas/PausePanel"}, {}, {"/PauseCanvas/PausePanel"}, true},
        {"completion",
         "MainGame 1",
         {"/Missions/Mission 2", "/Missions/Mission 2/Canvas/LevelComplete"},
         {},
         {"/Missions/Mission 2/Canvas/LevelComplete"},
         true},
        {"family death",
         "MainGame 1",
         {"/Missions/Mission 2", "/Missions/Mission 2/Canvas/FamilyDiePanel"},
         {},
         {"/Missions/Mission 2/Canvas/FamilyDiePanel"},
         true},
    };
}

struct Control {
    std::string path;
    engine::ScreenRect rect;
    bool isLookArea;
    bool isStick;
};

// The look area lies under the buttons on its side of the screen by design; only the stick
// must keep off it, or one thumb would both walk and turn.
bool mayLieOnEachOther(const Control& a, const Control& b) {
    return a.isLookArea != b.isLookArea && !a.isStick && !b.isStick;
}

bool takesThePointer(const engine::SceneObject& object) {
    for (const auto& component : object.components()) {
        if (component->enabled() && dynamic_cast<const engine::PointerHandler*>(component.get()))
            return true;
    }
    return false;
}

// What the player reads: a text or picture that takes no pointer and does not fill the screen
// (a panel's face, a fade or the damage flash lie under everything by design).
bool isReadout(const engine::SceneObject& object, const engine::ScreenRect& rect,
               const engine::ScreenRect& screen) {
    const auto* graphic = object.getComponent<engine::Graphic>();
    const glm::vec2 size = rect.size();
    const glm::vec2 whole = screen.size();
    return graphic && graphic->enabled() && size.x * size.y < 0.25f * whole.x * whole.y;
}

struct Found {
    std::vector<Control> controls;
    std::vector<Control> readouts;
};

void collect(const engine::SceneObject& object, const engine::ScreenRect& screen, Found& found) {
    if (!object.activeInHierarchy()) return;
    const auto* rect = object.getComponent<engine::RectTransform>();
    if (rect && takesThePointer(object)) {
        found.controls.push_back({object.path(), rect->screenRect(), object.name() == "TouchArea",
                                  object.name() == "Joystick"});
        // A control's own children (a label, the stick's handle) are part of it.
        return;
    }
    if (rect && isReadout(object, rect->screenRect(), screen))
        found.readouts.push_back({object.path(), rect->screenRect(), false, false});
    for (const auto& child : object.children())
        collect(*child, screen, found);
}

bool inside(const engine::ScreenRect& rect, const Shape& shape) {
    return rect.min.x >= 0.f && rect.min.y >= 0.f && rect.max.x <= shape.width &&
           rect.max.y <= shape.height;
}

std::string describe(const engine::ScreenRect& r) {
    std::ostringstream out;
    out << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
    return out.str();
}

class ScreenShapesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setStderr(false); }

    // The screen's controls once `screen` is shown on `shape`, after a frame has laid it out;
    // the banner's area is its backing strip from the first scene, which keeps it for the
    // scenes after, and which covers the banner the ad manager asks the SDK for.
    Found controlsOf(const PlayerScreen& screen, const Shape& shape, engine::ScreenRect& banner) {
        engine::testing::TempDir data;
        LaunchOptions options;
        options.headless = true;
        options.dataDir = data.path();
        options.width = shape.width;
        options.height = shape.height;
        GameSession session(options);
        std::string error;
        EXPECT_TRUE(session.start(error)) << error;
        session.frame();
        engine::SceneObject* strip = session.engine().find(kBannerStrip);
        EXPECT_NE(strip, nullptr);
        if (strip) banner = strip->getComponent<engine::RectTransform>()->screenRect();
        if (auto* manager = findOrFail(session, kAdsManager)->getComponent<AdsManagerR>()) {
            EXPECT_FALSE(manager->isUsingAdaptiveBanner) << "the standard banner is checked";
            const engine::ScreenRect view = engine::ads::bannerArea(
                engine::ads::AdSize::standardBanner(), manager->selectAdmobAdPosition);
            EXPECT_TRUE(banner.contains(view.min) && banner.contains(view.max))
                << "the banner " << describe(view) << " sticks out of its strip "
                << describe(banner);
        }
        if (std::string(screen.scene) != "Splash") {
            EXPECT_TRUE(session.engine().loadSceneNow(screen.scene)) << screen.scene;
            session.frame();
        }
        for (const std::string& path : screen.hidden)
            if (auto* object = findOrFail(session, path)) object->setActive(false);
        for (const std::string& path : screen.shown)
            if (auto* object = findOrFail(session, path)) object->setActive(true);
        session.frame();
        const engine::ScreenRect whole{
            {0.f, 0.f}, {static_cast<float>(shape.width), static_cast<float>(shape.height)}};
        Found found;
        for (const std::string& root : screen.roots)
            if (auto* object = findOrFail(session, root)) collect(*object, whole, found);
        return found;
    }

    static engine::SceneObject* findOrFail(GameSession& session, const std::string& path) {
        engine::SceneObject* object = session.engine().find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }

    engine::Context context_;
};

TEST_F(ScreenShapesTest,
       EveryScreensControlsLieInsideApartOffItsTextsClearOfTheBannerAndFingerSized) {
    for (const Shape& shape : kShapes) {
        for (const PlayerScreen& screen : screens()) {
            SCOPED_TRACE(nameOf(shape) + ", " + screen.name);
            engine::ScreenRect banner;
            const Found found = controlsOf(screen, shape, banner);
            const std::vector<Control>& controls = found.controls;
            EXPECT_FALSE(controls.empty()) << "the screen offers nothing to be checked";
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const Control& a = controls[i];
                SCOPED_TRACE(a.path + " at " + describe(a.rect));
                EXPECT_TRUE(inside(a.rect, shape)) << "off the screen";
                EXPECT_GE(std::min(a.rect.size().x, a.rect.size().y), fingerOn(shape))
                    << "smaller than a finger";
                if (screen.bannerShows) {
                    EXPECT_FALSE(a.rect.overlaps(banner))
                        << "under the banner " << describe(banner);
                }
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    const Control& b = controls[j];
                    if (mayLieOnEachOther(a, b)) continue;
                    EXPECT_FALSE(a.rect.overlaps(b.rect))
                        << "under or over " << b.path << " at " << describe(b.rect);
                }
                if (a.isLookArea) continue;
                for (const Control& readout : found.readouts) {
                    EXPECT_FALSE(a.rect.overlaps(readout.rect))
                        << "over " << readout.path << " at " << describe(readout.rect);
                }
            }
        }
    }
}

// The menu in a real window of each shape: every button is drawn across its rectangle, not
// hidden by the banner's black strip or left off the picture.
TEST_F(ScreenShapesTest, TheMenusButtonsShowInTheWindowOfEveryShape) {
    const std::vector<std::string> buttons = {
        "/Canvas/MainPanel/StartButton", "/Canvas/MainPanel/SettingsButton",
        "/Canvas/MainPanel/RateButton", "/Canvas/MainPanel/ExitButton",
        "/Canvas/MainPanel/PrivacyButton"};
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(nameOf(shape));
        engine::testing::TempDir folder;
        const auto picture = folder / "menu.png";
        const auto script = folder / "menu.scn";
        engine::testing::writeBytes(script,
                                    "click /Canvas/PrivacyPanel/AcceptButton\n"
                                    "click /Canvas/StartButton\n"
                                    "wait-for scene MainMenu within 5\n"
                                    "frames 30\n"
                                    "screenshot " +
                                        picture.string() + "\n");
        std::ostringstream out, err;
        const int status = launch(
            {"--script", script.string(), "--data-dir", (folder / "data").string(), "--width",
             std::to_string(shape.width), "--height", std::to_string(shape.height)},
            out, err);
        ASSERT_EQ(status, 0) << err.str();

        engine::PngImage image;
        std::string error;
        ASSERT_TRUE(engine::PngImage::read(picture, image, error)) << error;
        ASSERT_EQ(image.width, shape.width);
        ASSERT_EQ(image.height, shape.height);
        const auto redAt = [&image](glm::vec2 point) {
            const int x = static_cast<int>(point.x);
            const int y = image.height - 1 - static_cast<int>(point.y);
            const std::uint8_t* p =
                &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            return p[0] > 60 && p[0] > 2 * p[2];
        };

        for (const std::string& button : buttons) {
            SCOPED_TRACE(button);
            engine::ScreenRect banner;
            const PlayerScreen menu{"menu", "MainMenu", {}, {}, {button}, true};
            const std::vector<Control> found = controlsOf(menu, shape, banner).controls;
            ASSERT_EQ(found.size(), 1u);
            // Beside the label, near each end of the face.
            const engine::ScreenRect& rect = found[0].rect;
            EXPECT_TRUE(redAt({rect.min.x + 10.f, rect.center().y})) << "not drawn at its left";
            EXPECT_TRUE(redAt({rect.max.x - 10.f, rect.center().y})) << "not drawn at its right";
        }
    }
}

}  // namespace
}  // namespace gravelight::testing
