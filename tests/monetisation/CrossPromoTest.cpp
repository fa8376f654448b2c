/*
 * Serves a settings file and an app list from the test content and follows the cross-promotion
 * icon through its rotation. The settings give the period in seconds, the list gives one app a
 * line, and the rotation keeps a counter for each app shown in the stored preferences. Files and
 * preferences are therefore put in place before the promo is created, and a few frames then let
 * the requests answer. The tests read the current app, the counters, the icon and the log to check
 * cycles, taps, hiding, bad lines and the cases that end the promotion.
 */
#include "PromoFixture.h"
#include "flow/Progress.h"
#include "monetisation/PromoLists.h"

namespace {

// A line is a store identifier, an underscore and a category digit; all three apps share category
// 8, so none is filtered out by category.
const std::string kABC = "a.app_8\nb.app_8\nc.app_8";

class CrossPromoTest : public PromoFixture {
protected:
    // The apps the next `count` rotation periods show, the first one shown at once.
    std::vector<std::string> rotation(CrossPromo& promo, int count) {
        // Each app is read before its period runs, so the promo ends one step past the last entry
        // returned. After two entries of A, B, C it is already showing C.
        std::vector<std::string> shown;
        for (int n = 0; n < count; ++n) {
            shown.push_back(promo.currentApp());
            runFor(promo.period());
        }
        return shown;
    }
    // The files are served before the promo exists. The 0.1 s cover both requests but only a
    // fraction of the 5 s period, so the first app is still on show on return.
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
    // Each app has been shown once, so the cycle is complete, yet the counters stay until the next
    // step.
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
    // Stands for an earlier run that stopped after showing A and B. C completes that cycle, and
    // the step after it starts a new one with B and C cleared.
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
    // The game's own line gives category 8, which leaves out the puzzle app of category 6. The
    // game itself is not promoted either, so its counter stays at 0.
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
    // No frame runs between the click and the checks, so the page opened is that of the app on
    // show and the move to the next happens inside the click.
    icon->getComponent<engine::Button>()->click();
    EXPECT_EQ(engine::Application::lastOpenedURL(),
              "https://play.google.com/store/apps/details?id=a.app");
    EXPECT_EQ(promo.currentApp(), "b.app");
    EXPECT_TRUE(icon->getComponent<engine::Animator>()->getBool("Animate"));
}

// Shown again after the rotation has moved on (the chapter selection opened and left), the icon
// has the picture of the app a tap opens.
TEST_F(CrossPromoTest, TheIconShowsThePictureOfTheAppATapOpens) {
    engine::Application::setPlatform(engine::PlatformKind::Android);
    serveIcons({"a.app_8", "b.app_8", "c.app_8"});
    CrossPromo& promo = started(kABC);
    // Time for the pictures to arrive, so that the check below is about which one is chosen and
    // not about one still loading.
    runFor(0.2);
    CrossPromo::ShowCrossPromotionIcon();
    icon->getComponent<engine::Button>()->click();
    ASSERT_EQ(promo.currentApp(), "b.app");
    CrossPromo::HideCrossPromotionIcon();
    CrossPromo::ShowCrossPromotionIcon();
    ASSERT_TRUE(iconShown());
    ASSERT_TRUE(picture->sprite);
    // A sprite is named after the address it was loaded from, which tells whose picture it is.
    EXPECT_EQ(picture->sprite->name, "file:promo/games/b.app_8");
    icon->getComponent<engine::Button>()->click();
    EXPECT_EQ(engine::Application::lastOpenedURL(),
              "https://play.google.com/store/apps/details?id=b.app");
}

TEST_F(CrossPromoTest, AHiddenIconChangesNoCounter) {
    CrossPromo& promo = started(kABC);
    CrossPromo::HideCrossPromotionIcon();
    // With A on show the stored index already points at the app after it. Three whole periods pass
    // below, and a hidden icon must move neither the index nor a counter.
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
// picture of the app on show (here the first); hidden in between, it stays hidden.
TEST_F(CrossPromoTest, AShowBeforeAnyPictureWaitsForTheFirstDownload) {
    serveIcons({"a.app_8", "b.app_8", "c.app_8"});
    serve("5", kABC);
    makePromo();
    // No frame has run yet, so neither the list nor a picture can be there and the call only
    // leaves a pending show.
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
    // Both calls come before the first answer, so the hide has to withdraw the pending show; the
    // pictures that arrive later must not bring the icon up.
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

// One way the promotion ends before it shows anything. The two pointers may be null: no `settings`
// means that the file is missing, no `logged` that nothing is said about it.
struct StopCase {
    const char* name;
    const char* settings;  // none: no settings file
    bool listThere;
    const char* logged;  // the log line's reason, after the settings address; none: silent
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class CrossPromoStopTest : public PromoFixture, public ::testing::WithParamInterface<StopCase> {};

// Each of these ends the cross-promotion for the run; a pending show stays pending and the game
// goes on. A request that fails says nothing, a settings body that is no period one log line.
TEST_P(CrossPromoStopTest, TheCrossPromotionEndsForTheRun) {
    // serve writes both files, and the ones that the case wants missing are removed again before
    // the promo asks for them.
    serve(GetParam().settings ? GetParam().settings : "", kABC);
    if (!GetParam().settings) std::filesystem::remove(content / "promo/settings.txt");
    if (!GetParam().listThere) std::filesystem::remove(content / "promo/apps.txt");
    engine::LogCapture log;
    CrossPromo& promo = makePromo();
    CrossPromo::ShowCrossPromotionIcon();
    // More than two periods of 5 s, so a rotation that started late would show up in the current
    // app or the counter.
    runFor(12.0);
    EXPECT_FALSE(iconShown());
    EXPECT_EQ(promo.currentApp(), "");
    EXPECT_EQ(counter("a.app"), 0);
    std::vector<std::string> stops;
    for (const auto& line : log.lines()) {
        // The reason is what follows the last colon and space, which skips the settings address in
        // between. A reason that held a colon and space itself would be cut short here.
        if (line.text.starts_with("cross-promotion off for this run: "))
            stops.push_back(line.text.substr(line.text.rfind(": ") + 2));
    }
    if (GetParam().logged)
        EXPECT_EQ(stops, std::vector<std::string>{GetParam().logged});
    else
        EXPECT_TRUE(stops.empty());
}

// Zero and -5 are whole numbers but no periods, so the reason quotes them. The text five and a
// number too large to hold have reasons of their own. A missing settings file or list is a failed
// request and stays silent.
INSTANTIATE_TEST_SUITE_P(
    Faults, CrossPromoStopTest,
    ::testing::Values(
        StopCase{"PeriodZero", "0", true, "a rotation period of 0 s"},
        StopCase{"PeriodNegative", "-5", true, "a rotation period of -5 s"},
        StopCase{"PeriodNotANumber", "five", true, "the rotation period is not a whole number"},
        StopCase{"PeriodOutOfRange", "99999999999", true, "the rotation period is out of range"},
        StopCase{"NoSettings", nullptr, true, nullptr}, StopCase{"NoList", "5", false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The rotation a list gives, and what the filter leaves out of it. Each case starts on a store
// that holds a player's progress and volumes, and a line of the list never changes them.
struct ListCase {
    // `rotation` may be longer than the number of apps, so that it also shows the wrap back to the
    // first. `skipped` counts the lines refused as malformed, not the well-formed ones left out
    // for their category.
    const char* name;
    const char* list;
    std::vector<std::string> rotation;
    int skipped;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class CrossPromoListTest : public CrossPromoTest, public ::testing::WithParamInterface<ListCase> {
protected:
    // Written before a test creates the promo, so a list line named like one of these keys would
    // have a real value to overwrite.
    CrossPromoListTest() {
        prefs.setInt(progress::kLevelLocked, 3);
        prefs.setInt(progress::kMissionSelected, 2);
        prefs.setInt(progress::kNewGame, 1);
        prefs.setFloat(progress::kMusic, 0.25f);
        prefs.setFloat(progress::kSound, 0.5f);
    }
};

TEST_P(CrossPromoListTest, TheRotationShowsTheWellFormedApps) {
    engine::LogCapture log;
    CrossPromo& promo = started(GetParam().list);
    // Takes as many periods as the case lists entries, so the expected rotation also sets the
    // length of the run.
    EXPECT_EQ(rotation(promo, static_cast<int>(GetParam().rotation.size())), GetParam().rotation);
    int skipped = 0;
    for (const auto& line : log.lines())
        skipped += line.text.find("skipped") != std::string::npos ? 1 : 0;
    EXPECT_EQ(skipped, GetParam().skipped);
    EXPECT_EQ(prefs.getInt(progress::kLevelLocked), 3);
    EXPECT_EQ(prefs.getInt(progress::kMissionSelected), 2);
    EXPECT_EQ(prefs.getInt(progress::kNewGame), 1);
    // The type is checked as well, because a shown counter is stored as an int and would turn this
    // float entry into one.
    EXPECT_EQ(prefs.typeOf(progress::kMusic), engine::PrefsType::Float);
    EXPECT_EQ(prefs.getFloat(progress::kMusic), 0.25f);
    EXPECT_EQ(prefs.getFloat(progress::kSound), 0.5f);
}

// Where the own line ends in _18, the character after the last underscore is 1, so the a. apps
// rotate and h.one is left out without counting as skipped. Where it ends in _1_8, that character
// is 8 and the h. apps rotate. The identifier case refuses a name without a dot, a dot at either
// end, an empty part and a part that starts with a digit. In the last case one app is left, and it
// simply follows itself.
INSTANTIATE_TEST_SUITE_P(
    Lists, CrossPromoListTest,
    ::testing::Values(
        ListCase{"TheGameKeysAreNoApps",
                 "LevelLocked_8\nNewGame_8\nMusic_8\nSound_8\nMissionSelected_8\nGameToShow_8\n"
                 "h.one_8\nh.two_8",
                 {"h.one", "h.two", "h.one", "h.two"},
                 6},
        ListCase{"OnlyReverseDomainIdentifiers",
                 "app_8\n.h.one_8\nh..one_8\nh.one._8\n1h.one_8\nh.1one_8\nh.one_8\nh.two_8",
                 {"h.one", "h.two", "h.one"},
                 6},
        ListCase{"TheOwnCategoryIsTheCharacterAfterTheLastUnderscore",
                 "com.gravelight.game_18\nh.one_8\na.one_1\na.two_1",
                 {"a.one", "a.two", "a.one"},
                 0},
        ListCase{"TheOwnCategoryAfterAThirdField",
                 "com.gravelight.game_1_8\na.one_1\nh.one_8\nh.two_8",
                 {"h.one", "h.two", "h.one"},
                 0},
        ListCase{"NoDigitAfterTheLastUnderscore",
                 "h.one_8_\nh.two_8_x\nh.three_8",
                 {"h.three", "h.three"},
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The shown counters live under the app identifiers, which the list's filter keeps to store
// identifiers: none of the game's own keys is one.
TEST(CrossPromoKeys, NoGameKeyIsAStoreIdentifier) {
    // Covers just the keys named here, so a new key of the game needs adding to be checked against
    // the list's filter.
    for (const std::string_view key : {progress::kLevelLocked, progress::kMissionSelected,
                                       progress::kMissionNo, progress::kNewGame, progress::kMusic,
                                       progress::kSound, std::string_view(CrossPromo::kGameToShow)})
        EXPECT_FALSE(promoLists::isStoreIdentifier(key)) << key;
    // Real identifiers have to pass, or a filter that refused everything would satisfy the loop
    // above. The second shows that a digit is fine after the first letter of a part.
    EXPECT_TRUE(promoLists::isStoreIdentifier("com.ashgrovegames.hollowmanor"));
    EXPECT_TRUE(promoLists::isStoreIdentifier("h.one2"));
}

TEST_F(CrossPromoTest, ALaterCopyResetsTheIndexAndGoes) {
    CrossPromo& promo = started(kABC);
    // The first app is on show and the index points at the second, so the 0 found below can only
    // come from the later copy.
    ASSERT_EQ(gameToShow(), 1);
    engine::SceneObject& later = engine.createObject("LaterCrossPromo");
    later.addComponent<CrossPromo>();
    // The copy goes within addComponent, before any frame, and the first promo stays the one kept
    // across scene loads.
    EXPECT_TRUE(later.isDestroyed());
    EXPECT_EQ(gameToShow(), 0);
    EXPECT_TRUE(engine.isKeptAcrossLoads(promo.object()));
}

}  // namespace
