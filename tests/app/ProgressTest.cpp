/*
 * Checks how progress and volume values outside their ranges are handled, at two levels. The first
 * table calls the progress functions directly on a store made without a file. The second seeds a
 * preferences file, plays the whole game on it with a script, then looks for the warning in the
 * log and reopens the file to see that the stored values survived.
 */
#include "flow/Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "tests/app/ScenarioHarness.h"

namespace {

// What the store may hold after a kill or a hand edit, what the game reads from it, and what a
// completion of the chapter read leaves.
struct StoredProgress {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    int levelLocked;
    int missionSelected;
    int readLevelLocked;
    int readMissionSelected;
    int levelLockedAfterCompletion;
};

// The two reads differ above their range: a level is held to the nearest end of 0 to 6, so INT_MAX
// reads as 6, while a mission past 5 reads as 0. Below zero both read as 0. A completion adds a
// level only when the two reads are equal and a level is left: 2 and 2 gives 3, but 3 and 2 stays
// 3.
const StoredProgress kStoredProgress[] = {
    {"Replay", 3, 2, 3, 2, 3},
    {"Highest", 2, 2, 2, 2, 3},
    {"AllUnlocked", 6, 5, 6, 5, 6},
    {"StepPastTheLastChapter", 6, 6, 6, 0, 6},
    {"Negative", -4, -1, 0, 0, 1},
    {"Largest", INT_MAX, INT_MAX, 6, 0, 6},
    {"Smallest", INT_MIN, INT_MIN, 0, 0, 1},
};

class ProgressRangeTest : public ::testing::TestWithParam<StoredProgress> {
protected:
    // The progress functions take no store and work on the active one, so this must happen before
    // a test calls them.
    ProgressRangeTest() { engine::Prefs::setActive(&store); }

    engine::Context context;
    engine::Prefs store;
};

TEST_P(ProgressRangeTest, ReadsAreKeptToTheirRangesSoACompletionNeverOverflows) {
    const StoredProgress& stored = GetParam();
    store.setInt(progress::kLevelLocked, stored.levelLocked);
    store.setInt(progress::kMissionSelected, stored.missionSelected);
    EXPECT_EQ(progress::levelLocked(), stored.readLevelLocked);
    EXPECT_EQ(progress::missionSelected(), stored.readMissionSelected);
    // Works from the values as read: for Negative, -4 and -1 both read as 0, so they match and the
    // level becomes 1. For Largest the reads are 6 and 0, so nothing is added to INT_MAX.
    progress::unlockNextIfHighest();
    // Checked through the limited read, so the 6 expected for Largest does not say what the store
    // itself holds.
    EXPECT_EQ(progress::levelLocked(), stored.levelLockedAfterCompletion);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressRangeTest, ::testing::ValuesIn(kStoredProgress),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole game on a store left out of range: the menu's start-up says so and leaves each value
// as stored; the menu, the managers and the player's taps read it each by its own rule.
struct OutOfRangeRun {
    const char* name;
    int levelLocked;
    int missionSelected;
    float music;
    std::string script;
    // Only the tail, because the path before it is known only at run time.
    const char* warning;  // after the file's name
    // Last and with a default, so only the row about sound has to give it.
    float sound = 0.5f;
};

// Each step ends in a newline, so a row's script can be appended directly and begins in the main
// menu.
const char* const kToTheMenu =
    "click /Canvas/PrivacyPanel/AcceptButton\n"
    "click /Canvas/StartButton\n"
    "wait-for scene MainMenu\n"
    "frames 1\n";

// Each row names one warning, even where two values are out of range. In the INT_MAX row the
// mission reads as 0, so completing it stores 1, while LevelLocked keeps 2147483647 because
// chapter 0 is not the highest.
const OutOfRangeRun kOutOfRangeRuns[] = {
    // The kill between the next-level action after chapter 5 and its next flush leaves 6.
    {"ResumeAfterTheLastChapterPlaysChapterZero", 6, 6, 0.5f,
     "expect pref MissionSelected 6\n"
     "click /Canvas/MainPanel/ResumeButton\n"
     "wait 2\n"
     "expect scene MainGame\n",
     "holds 6 for \"MissionSelected\", expected 0 to 5"},
    // GameManager.LevelComplete is a scene event that no control reaches, hence the call.
    {"TheLargestProgressStaysWithinTheChapters", INT_MAX, INT_MAX, 0.5f,
     "expect pref LevelLocked 2147483647\n"
     "click /Canvas/MainPanel/StartButton\n"
     "expect interactable \"/Canvas/ChapterSelectionPanel/Chapter 5\"\n"
     "click /Canvas/ChapterSelectionPanel/BackButton\n"
     "click /Canvas/MainPanel/ResumeButton\n"
     "wait 2\n"
     "expect scene MainGame\n"
     "frames 1\n"
     "call GameManager.LevelComplete\n"
     "expect pref LevelLocked 2147483647\n"
     "expect pref MissionSelected 1\n",
     "holds 2147483647 for \"LevelLocked\", expected 0 to 6"},
    {"ANegativeProgressUnlocksNoChapter", -1, 0, 0.5f,
     "expect pref LevelLocked -1\n"
     "click /Canvas/MainPanel/StartButton\n"
     "expect not-interactable \"/Canvas/ChapterSelectionPanel/Chapter 0\"\n"
     "expect active \"/Canvas/ChapterSelectionPanel/Chapter 0/Face/Lock\"\n",
     "holds -1 for \"LevelLocked\", expected 0 to 6"},
    {"AProgressPastTheLastChapterUnlocksThemAll", 9, 0, 0.5f,
     "expect pref LevelLocked 9\n"
     "click /Canvas/MainPanel/StartButton\n"
     "expect interactable \"/Canvas/ChapterSelectionPanel/Chapter 5\"\n"
     "expect inactive \"/Canvas/ChapterSelectionPanel/Chapter 5/Face/Lock\"\n",
     "holds 9 for \"LevelLocked\", expected 0 to 6"},
    {"AVolumeAboveOneIsFull", 0, 0, 1.5f,
     "expect pref Music 1.5\n"
     "expect value /Canvas/SettingPanel/MusicSlider 1\n"
     "expect field /MusicManager AudioSource.volume 1\n",
     "holds 1.5 for \"Music\", expected 0 to 1"},
    {"AVolumeBelowZeroIsSilent", 0, 0, -0.5f,
     "expect pref Music -0.5\n"
     "expect value /Canvas/SettingPanel/MusicSlider 0\n"
     "expect field /MusicManager AudioSource.volume 0\n",
     "holds -0.5 for \"Music\", expected 0 to 1"},
    {"ASoundBelowZeroIsSilent", 0, 0, 0.5f,
     "expect pref Sound -0.5\n"
     "expect value /Canvas/SettingPanel/SoundSlider 0\n"
     "expect field /SoundManager AudioSource.volume 0\n",
     "holds -0.5 for \"Sound\", expected 0 to 1", -0.5f},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second test base
// beside the one ScenarioTest already has.
class OutOfRangeRunTest : public gravelight::testing::ScenarioTest,
                          public ::testing::WithParamInterface<OutOfRangeRun> {
protected:
    // Keeps the harness's other options but swaps in the game's content and first scene, where the
    // taps of kToTheMenu begin.
    gravelight::LaunchOptions gameOptions() const {
        gravelight::LaunchOptions options = boardOptions();
        options.contentDir = GRAVELIGHT_CONTENT_DIR;
        options.scene = "Splash";
        return options;
    }
    // Seeding, the expected warning and the final check all use this path, so it must be the file
    // the game itself opens.
    std::filesystem::path storeFile() const { return dataDir() / engine::Prefs::kFileName; }
};

TEST_P(OutOfRangeRunTest, SaysSoLeavesTheValuesAsStoredAndPlaysOn) {
    const OutOfRangeRun& run = GetParam();
    {
        // The block ends this store's life before play, so the game reads the values from the file
        // and not beside a second live store.
        engine::Prefs seeded(storeFile());
        seeded.setInt(progress::kLevelLocked, run.levelLocked);
        seeded.setInt(progress::kMissionSelected, run.missionSelected);
        seeded.setInt(progress::kNewGame, 1);
        seeded.setFloat(progress::kMusic, run.music);
        seeded.setFloat(progress::kSound, run.sound);
    }
    const gravelight::Scenario::Outcome outcome = play(kToTheMenu + run.script, gameOptions());
    EXPECT_TRUE(outcome.passed) << "line " << outcome.line << ": " << outcome.reason;
    const std::string warning =
        "the preferences file \"" + storeFile().string() + "\" " + run.warning;
    const auto& logged = lastRunLog();
    // Level and full text must both match on the same line; other log lines are ignored.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const auto& line) {
        return line.level == engine::LogLevel::Warning && line.text == warning;
    })) << warning;
    // A new store reads what the game left on disk. The mission is not compared, since a script
    // may rightly change it, as the INT_MAX row does.
    engine::Prefs saved(storeFile());
    EXPECT_EQ(saved.getInt(progress::kLevelLocked), run.levelLocked);
    // Exact comparison works because the table's volumes, 0.5, 1.5 and -0.5, have exact binary
    // forms.
    EXPECT_EQ(saved.getFloat(progress::kMusic), run.music);
    EXPECT_EQ(saved.getFloat(progress::kSound), run.sound);
}

INSTANTIATE_TEST_SUITE_P(Table, OutOfRangeRunTest, ::testing::ValuesIn(kOutOfRangeRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
