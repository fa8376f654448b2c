// The back key in the main menu, played on the shipped content from a fresh start: each kind of
// panel the menu opens closes on it as its own close button closes it, and with no panel open the
// back key asks whether to quit, as a phone's back key does on a game's first screen.

#include <gtest/gtest.h>

#include "ScenarioHarness.h"

namespace gravelight::testing {
namespace {

struct BackKeyCase {
    const char* name;
    std::string open;    // the taps that open the panel, and checks that it is open
    std::string closed;  // the checks after one press of the back key
};

std::ostream& operator<<(std::ostream& out, const BackKeyCase& c) {
    return out << c.name;
}

// The main panel's buttons take a finger again: nothing the back key closed still covers them.
const std::string kMenuFree =
    "expect on-top /Canvas/MainPanel/StartButton\n"
    "expect on-top /Canvas/MainPanel/ExitButton\n";

// clang-format off
const BackKeyCase kCases[] = {
    {"ChapterSelection",
     "click /Canvas/MainPanel/StartButton\n"
     "expect active /Canvas/ChapterSelectionPanel\n"
     "expect inactive /CrossPromo/Icon\n",
     "expect inactive /Canvas/ChapterSelectionPanel\n"
     "expect active /CrossPromo/Icon\n"
     "expect scene MainMenu\n" + kMenuFree},
    {"Settings",
     "click /Canvas/MainPanel/SettingsButton\n"
     "expect active /Canvas/SettingPanel\n",
     "expect inactive /Canvas/SettingPanel\n"
     "expect active /CrossPromo/Icon\n" + kMenuFree},
    {"ExitPrompt",
     "click /Canvas/MainPanel/ExitButton\n"
     "expect active /Canvas/ExitPanel\n",
     "expect inactive /Canvas/ExitPanel\n"
     "expect scene MainMenu\n" + kMenuFree},
    {"RatingPrompt",
     "click /Canvas/MainPanel/RateButton\n"
     "expect active /Rating/RateUsPanel\n"
     "click \"/Rating/RateUsPanel/Star 4\"\n"
     "expect active /Rating/RateUsPanel/RateButton\n",
     "expect inactive /Rating/RateUsPanel\n"
     "expect inactive /Rating/RateUsPanel/RateButton\n"
     "expect active /CrossPromo/Icon\n" + kMenuFree},
    {"NoPanelOpensTheExitPrompt",
     "",
     "expect active /Canvas/ExitPanel\n"
     "expect on-top /Canvas/ExitPanel/NoButton\n"
     "expect scene MainMenu\n"},
    // On the way into a chapter the loading panel covers the menu: the back key leaves it be.
    {"LoadingIsLeftBe",
     "click /Canvas/MainPanel/StartButton\n"
     "click \"/Canvas/ChapterSelectionPanel/Chapter 0\"\n"
     "expect active /Canvas/LoadingPanel\n",
     "expect active /Canvas/LoadingPanel\n"
     "expect active /Canvas/ChapterSelectionPanel\n"
     "wait-for scene MainGame within 3\n"},
};
// clang-format on

class MenuBackKeyTest : public ScenarioTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(MenuBackKeyTest, ClosesTheOpenPanelAsItsCloseButtonDoes) {
    LaunchOptions options;
    options.headless = true;
    options.dataDir = dataDir();
    const BackKeyCase& c = GetParam();
    const Scenario::Outcome outcome = play(
        "ads interstitial nofill\n"
        "click /Canvas/PrivacyPanel/AcceptButton\n"
        "click /Canvas/StartButton\n"
        "wait-for scene MainMenu within 5\n" +
            c.open + "key tap Escape\n" + c.closed,
        options);
    EXPECT_TRUE(outcome.passed) << "line " << outcome.line << ": " << outcome.reason;
}

INSTANTIATE_TEST_SUITE_P(Panels, MenuBackKeyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gravelight::testing
