#include "PromoFixture.h"

namespace {

const std::string kABC = "a.app_8\nb.app_8\nc.app_8";

class CrossPromoTest : public PromoFixture {
protected:
    // The apps the next `count` rotation periods show, the first one shown at once.
    std::vector<std::string> rotation(CrossPromo& promo, int count) {
        std::vector<std::string> shown;
        for (int n = 0; n < count; ++n) {
            shown.push_back(promo.currentApp());
            runFor(promo.period());
        }
        return shown;
    }
    CrossPromo& started(const std::string& apps) {
        serve("5", apps);
        CrossPromo& promo = makePromo();
        runFor(0.1);
        return promo;
    }
};

TEST_F(CrossPromoTest, EachAppOncePerCycleWithTheCountersResetAtTheStart) {
    CrossPromo& promo = started(kABC);
    EXPECT_EQ(rotation(promo, 2), (std::vector<std::string>{"a.app", "b.app"}));
    EXPECT_EQ(promo.currentApp(), "c.app");
    EXPECT_EQ(counter("a.app") + counter("b.app") + counter("c.app"), 3);
    // The step that shows A again starts the next cycle: B and C are back to 0.
    runFor(promo.period());
    EXPECT_EQ(promo.currentApp(), "a.app");
    EXPECT_EQ(counter("a.app"), 1);
    EXPECT_EQ(counter("b.app"), 0);
    EXPECT_EQ(counter("c.app"), 0);
    EXPECT_EQ(rotation(promo, 3), (std::vector<std::string>{"a.app", "b.app", "c.app"}));
}

TEST_F(CrossPromoTest, ARunResumesWithTheFirstAppNotShownInTheCycle) {
    prefs.setInt("a.app", 1);
    prefs.setInt("b.app", 1);
    CrossPromo& promo = started(kABC);
    EXPECT_EQ(promo.currentApp(), "c.app");
    runFor(promo.period());
    EXPECT_EQ(promo.currentApp(), "a.app");
    EXPECT_EQ(counter("b.app"), 0);
    EXPECT_EQ(counter("c.app"), 0);
}

TEST_F(CrossPromoTest, TheGameOwnLineKeepsTheRotationToItsCategory) {
    engine::Application::setIdentifier("com.gravelight.game");
    CrossPromo& promo = started("x.puzzle_6\ncom.gravelight.game_8\nh.one_8\nh.two_8");
    EXPECT_EQ(promo.selectCategory, CrossPromo::Category::Horror);
    EXPECT_EQ(rotation(promo, 4), (std::vector<std::string>{"h.one", "h.two", "h.one", "h.two"}));
    EXPECT_EQ(counter("com.gravelight.game"), 0);
}

TEST_F(CrossPromoTest, ATapOpensTheStorePageAndMovesOnAtOnce) {
    engine::Application::setPlatform(engine::PlatformKind::Android);
    serveIcons({"a.app_8", "b.app_8", "c.app_8"});
    CrossPromo& promo = started(kABC);
    CrossPromo::ShowCrossPromotionIcon();
    ASSERT_TRUE(iconShown());
    icon->getComponent<engine::Button>()->click();
    EXPECT_EQ(engine::Application::lastOpenedURL(),
              "https://play.google.com/store/apps/details?id=a.app");
    EXPECT_EQ(promo.currentApp(), "b.app");
    EXPECT_TRUE(icon->getComponent<engine::Animator>()->getBool("Animate"));
}

TEST_F(CrossPromoTest, AHiddenIconChangesNoCounter) {
    CrossPromo& promo = started(kABC);
    CrossPromo::HideCrossPromotionIcon();
    const int next = gameToShow();
    runFor(3 * promo.period());
    EXPECT_EQ(gameToShow(), next);
    EXPECT_EQ(counter("a.app"), 1);
    EXPECT_EQ(counter("b.app"), 0);
    EXPECT_EQ(promo.currentApp(), "a.app");
    CrossPromo::ShowCrossPromotionIcon();
    runFor(promo.period());
    EXPECT_EQ(promo.currentApp(), "b.app");
}

// Asked for before the list is in, the icon shows when the first picture arrives, with the
// first app's picture; hidden in between, it stays hidden.
TEST_F(CrossPromoTest, AShowBeforeAnyPictureWaitsForTheFirstDownload) {
    serveIcons({"a.app_8", "b.app_8", "c.app_8"});
    serve("5", kABC);
    makePromo();
    CrossPromo::ShowCrossPromotionIcon();
    EXPECT_FALSE(iconShown());
    runFor(0.2);
    EXPECT_TRUE(iconShown());
    ASSERT_TRUE(picture->sprite);
    EXPECT_EQ(picture->sprite->name, "file:promo/games/a.app_8");
    EXPECT_GT(picture->sprite->width, 0);
}

TEST_F(CrossPromoTest, AHideBeforeTheFirstPictureCancelsTheShow) {
    serveIcons({"a.app_8", "b.app_8", "c.app_8"});
    serve("5", kABC);
    makePromo();
    CrossPromo::ShowCrossPromotionIcon();
    CrossPromo::HideCrossPromotionIcon();
    runFor(0.2);
    EXPECT_FALSE(iconShown());
}

TEST_F(CrossPromoTest, MalformedLinesAreSkippedWithOneLineEach) {
    engine::LogCapture log;
    CrossPromo& promo = started("a.app_8\n\nnounderscore\nb.app_x\nc/../d_8\na.app_8\nb.app_8");
    EXPECT_EQ(rotation(promo, 3), (std::vector<std::string>{"a.app", "b.app", "a.app"}));
    int skipped = 0;
    for (const auto& line : log.lines())
        skipped += line.text.find("skipped") != std::string::npos ? 1 : 0;
    EXPECT_EQ(skipped, 5);
    EXPECT_TRUE(log.contains(
        "cross-promotion: line 5 of file:promo/apps.txt skipped, not a store identifier: "
        "\"c/../d_8\""));
}

struct StopCase {
    const char* name;
    const char* settings;
    bool listThere;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class CrossPromoStopTest : public PromoFixture, public ::testing::WithParamInterface<StopCase> {};

// Each of these ends the cross-promotion for the run with one log line; a pending show stays
// pending and the game goes on.
TEST_P(CrossPromoStopTest, TheCrossPromotionEndsForTheRun) {
    serve(GetParam().settings, kABC);
    if (!GetParam().listThere) std::filesystem::remove(content / "promo/apps.txt");
    engine::LogCapture log;
    CrossPromo& promo = makePromo();
    CrossPromo::ShowCrossPromotionIcon();
    runFor(12.0);
    EXPECT_FALSE(iconShown());
    EXPECT_EQ(promo.currentApp(), "");
    EXPECT_EQ(counter("a.app"), 0);
    int stops = 0;
    for (const auto& line : log.lines())
        stops += line.text.starts_with("cross-promotion off for this run: ") ? 1 : 0;
    EXPECT_EQ(stops, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, CrossPromoStopTest,
                         ::testing::Values(StopCase{"PeriodZero", "0", true},
                                           StopCase{"PeriodNegative", "-5", true},
                                           StopCase{"PeriodNotANumber", "five", true},
                                           StopCase{"NoList", "5", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossPromoTest, ALaterCopyResetsTheIndexAndGoes) {
    CrossPromo& promo = started(kABC);
    ASSERT_EQ(gameToShow(), 1);
    engine::SceneObject& later = engine.createObject("LaterCrossPromo");
    later.addComponent<CrossPromo>();
    EXPECT_TRUE(later.isDestroyed());
    EXPECT_EQ(gameToShow(), 0);
    EXPECT_TRUE(engine.isKeptAcrossLoads(promo.object()));
}

}  // namespace
