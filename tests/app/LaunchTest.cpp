/*
 * Exercises the game's start and end from the outside: option parsing, the check of a script
 * before play, and whole runs through launch(). Most runs happen in the test's own process with
 * string streams for output, and are judged by exit status, exact error text, the log and the
 * files left in the data folder. Status 0 is a normal end, 1 a script that failed, and 2 a start
 * that was refused. Runs that need a real signal or a limit of their own go through a forked child
 * whose log comes back over a pipe. The later fixtures build on each other, from a plain board to
 * a damaged content folder to one that was already found clean, and savedLevel() shows what really
 * reached the disk.
 */
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ScenarioHarness.h"
#include "app/Launch.h"
#include "app/LaunchOptions.h"
#include "app/SanitizerStatus.h"
#include "app/StopSignals.h"
#include "platform/core/ContentCheck.h"
#include "platform/prefs/DataDirLock.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/PngImage.h"
#include "tests/net/PngBytes.h"
#include "tests/prefs/SqliteFixtures.h"

namespace gravelight::testing {
namespace {

using engine::testing::readBytes;
using engine::testing::writeBytes;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Only --headless is given, so the other fields read here hold whatever the parser leaves when an
// option is absent.
TEST(LaunchOptionsTest, DefaultsAreTheFirstSceneAtSixtyFramesASecond) {
    std::string error;
    const std::optional<LaunchOptions> options = LaunchOptions::parse({"--headless"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->scene, "Splash");
    EXPECT_DOUBLE_EQ(options->frameStep, 1.0 / 60.0);
    EXPECT_EQ(options->width, 1280);
    EXPECT_EQ(options->height, 720);
    EXPECT_EQ(options->platform, "desktop");
    EXPECT_TRUE(options->script.empty());
    EXPECT_TRUE(options->dataDir.empty());
}

// The values differ from the defaults (640 against 1280, 0.02 against 1/60, iphone against
// desktop), so an option that was parsed but never stored would show. The flags --headless and
// --check-content take no value, and the option that follows each must still be read as an option.
TEST(LaunchOptionsTest, ReadsEveryOption) {
    std::string error;
    const std::optional<LaunchOptions> options = LaunchOptions::parse({"--headless",
                                                                       "--data-dir",
                                                                       "/tmp/d",
                                                                       "--scene",
                                                                       "MainMenu",
                                                                       "--script",
                                                                       "a.scn",
                                                                       "--dt",
                                                                       "0.02",
                                                                       "--max-seconds",
                                                                       "12",
                                                                       "--log",
                                                                       "run.log",
                                                                       "--platform",
                                                                       "iphone",
                                                                       "--app-id",
                                                                       "org.example.x",
                                                                       "--width",
                                                                       "640",
                                                                       "--height",
                                                                       "960",
                                                                       "--content",
                                                                       "/tmp/c",
                                                                       "--check-content",
                                                                       "--format-scene",
                                                                       "x.json",
                                                                       "--ads-config",
                                                                       "/tmp/ads.json",
                                                                       "--record",
                                                                       "r.scn",
                                                                       "--screenshot",
                                                                       "s.png",
                                                                       "--frames",
                                                                       "30",
                                                                       "--bench-render",
                                                                       "100",
                                                                       "--quality",
                                                                       "low"},
                                                                      error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->dataDir, "/tmp/d");
    EXPECT_EQ(options->scene, "MainMenu");
    EXPECT_EQ(options->script, "a.scn");
    EXPECT_DOUBLE_EQ(options->frameStep, 0.02);
    EXPECT_DOUBLE_EQ(options->maxSeconds, 12.0);
    EXPECT_EQ(options->logFile, "run.log");
    EXPECT_EQ(options->platform, "iphone");
    EXPECT_EQ(options->appId, "org.example.x");
    EXPECT_EQ(options->width, 640);
    EXPECT_EQ(options->height, 960);
    EXPECT_EQ(options->contentDir, "/tmp/c");
    EXPECT_TRUE(options->checkContentOnly);
    EXPECT_EQ(options->sceneToFormat, "x.json");
    EXPECT_EQ(options->adsConfig, "/tmp/ads.json");
    EXPECT_EQ(options->recordFile, "r.scn");
    EXPECT_EQ(options->screenshotFile, "s.png");
    EXPECT_EQ(options->frames, 30);
    EXPECT_EQ(options->benchRenderFrames, 100);
    EXPECT_EQ(options->quality, engine::RenderQuality::Low);
}

struct BadArguments {
    // Becomes the suffix of the test's name, so it must be unique in its table and made of letters
    // and digits.
    const char* name;
    std::vector<std::string> args;
    // The whole message, compared exactly. The rows probe both edges of a range: for --dt, 0.34 is
    // just over 1/3 (0.3333...), while 1e-300 is a valid number above zero and still far under
    // 0.0001.
    std::string error;
};

class BadArgumentsTest : public ::testing::TestWithParam<BadArguments> {};

// A refusal is an empty optional plus the reason in `error`; the two are checked together, since a
// caller prints the second when it gets the first.
TEST_P(BadArgumentsTest, AreRefusedWithAClearMessage) {
    std::string error;
    EXPECT_FALSE(LaunchOptions::parse(GetParam().args, error));
    EXPECT_EQ(error, GetParam().error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BadArgumentsTest, ::testing::Values(
    BadArguments{"Unknown", {"--headless", "--fast"}, "unknown argument \"--fast\" (try --help)"},
    BadArguments{"MissingValue", {"--script"}, "--script needs a value"},
    BadArguments{"ZeroStep", {"--dt", "0"}, "--dt takes a number of seconds from 0.0001 to 1/3, got \"0\""},
    BadArguments{"StepNotANumber", {"--dt", "fast"}, "--dt takes a number of seconds from 0.0001 to 1/3, got \"fast\""},
    BadArguments{"TinyStep", {"--dt", "1e-300"}, "--dt takes a number of seconds from 0.0001 to 1/3, got \"1e-300\""},
    BadArguments{"StepLongerThanAFrameMayLast", {"--dt", "0.34"}, "--dt takes a number of seconds from 0.0001 to 1/3, got \"0.34\""},
    BadArguments{"EmptyDataDir", {"--data-dir", ""}, "--data-dir takes a folder, got \"\""},
    BadArguments{"NegativeLimit", {"--max-seconds", "-5"}, "--max-seconds takes a number of seconds above 0, got \"-5\""},
    BadArguments{"FractionalWidth", {"--width", "12.5"}, "--width takes a whole number of pixels above 0, got \"12.5\""},
    BadArguments{"ZeroHeight", {"--height", "0"}, "--height takes a whole number of pixels above 0, got \"0\""},
    BadArguments{"UnknownPlatform", {"--platform", "ios"}, "--platform takes android, iphone or desktop, got \"ios\""},
    BadArguments{"EmptyScene", {"--scene", ""}, "--scene takes a scene name, got \"\""},
    BadArguments{"EmptyFormat", {"--format-scene", ""}, "--format-scene takes a scene or prefab file, got \"\""},
    BadArguments{"NoFrames", {"--frames", "0"}, "--frames takes a whole number of frames above 0, got \"0\""},
    BadArguments{"BenchNotACount", {"--bench-render", "many"}, "--bench-render takes a whole number of frames above 0, got \"many\""},
    BadArguments{"QualityUnknown", {"--quality", "medium"}, "--quality takes low or high, got \"medium\""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct CheckCase {
    // Used as the test's suffix, under the same limits as the names of the argument table.
    const char* name;
    std::string script;
    std::string error;
};

class ScriptCheckTest : public ::testing::TestWithParam<CheckCase> {};

// These scripts must parse: the faults are ones that parse() lets through and that show only
// against the table of known commands, such as a wrong word count or a `given` step that comes too
// late. No session is started, so the check works from the text alone.
TEST_P(ScriptCheckTest, FindsTheFaultBeforeTheGameStarts) {
    std::string error;
    const std::optional<ScenarioScript> script = ScenarioScript::parse(GetParam().script, error);
    ASSERT_TRUE(script) << error;
    EXPECT_FALSE(Scenario::check(*script, CommandTable::standard(), error));
    EXPECT_EQ(error, GetParam().error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ScriptCheckTest, ::testing::Values(
    CheckCase{"UnknownCommand", "wait 1\nclik /A", "line 2: unknown command \"clik\""},
    CheckCase{"UnknownMember", "key press E",
              "line 1: unknown command \"key press\" (there are key down, key tap, key up)"},
    CheckCase{"FamilyAlone", "app", "line 1: app needs one of: app background, app foreground"},
    CheckCase{"TooFewWords", "drag /A 1 2", "line 1: usage: drag PATH DX DY SECONDS"},
    CheckCase{"TooManyWords", "teleport /A 1 2 3 4 5", "line 1: usage: teleport PATH X Y Z [YAW]"},
    CheckCase{"NoArguments", "quit now", "line 1: usage: quit"},
    CheckCase{"WithinTakesTwoWords", "wait-for scene A within 1 2",
              "line 1: usage: wait-for scene NAME [within SECONDS]"},
    CheckCase{"GivenAfterAnotherStep", "given pref Level 1\nframes 1\ngiven pref Music 0.5",
              "line 3: given pref comes before every other step"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// What a second process would find in the store's file while the game still runs.
int savedLevel(const std::filesystem::path& dataDir) {
    // Opens the file through a store object of its own, so changes the game still holds in memory
    // are not seen. The fallback -1 means that no Level is in the file, which keeps "never saved"
    // apart from a saved 0.
    engine::Prefs reader(dataDir / engine::Prefs::kFileName);
    return reader.getInt("Level", -1);
}

// Runs launch() on the fixtures' Board scene and the test's own data folder. Tests that need
// another folder, or arguments Board's set would get in the way of, call launchWith() directly.
class LaunchTest : public ScenarioTest {
protected:
    // What a caller of the program would see: the status and the two streams, kept apart so that a
    // test can insist on an empty error stream.
    struct Result {
        int status;
        std::string out;
        std::string err;
    };

    // Scripts are put in the data folder itself, next to the store. A name must therefore not be
    // that of the store, its companions or the lock file.
    std::filesystem::path writeScript(const std::string& name, const std::string& text) {
        const std::filesystem::path file = dataDir() / name;
        writeBytes(file, text);
        return file;
    }

    // These come first on the command line, and options added later override them: a second
    // --scene or --data-dir after this list is the one that counts.
    std::vector<std::string> boardArgs() const {
        return {"--headless", "--content",  fixtures().string(), "--scene",
                "Board",      "--data-dir", dataDir().string()};
    }

    // launch() runs in this process, not in a child, so a LogCapture made before the call sees the
    // run's log lines, and changes to the environment reach it.
    Result launchWith(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status = launch(args, out, err);
        return {status, out.str(), err.str()};
    }
    Result launchBoard(std::vector<std::string> more) {
        std::vector<std::string> args = boardArgs();
        args.insert(args.end(), more.begin(), more.end());
        return launchWith(args);
    }
};

// Each result replaces the last, and the runs share one data folder; a run that failed to release
// the folder would make the next one end with status 2.
TEST_F(LaunchTest, ExitStatusOfEachEnd) {
    const auto passing =
        writeScript("pass.scn", "click /Canvas/Start\nexpect log \"start pressed\"");
    const auto failing = writeScript("fail.scn", "frames 2\n\nclick /Canvas/Locked\nframes 1");
    // A misspelt command ends with status 2, not 1, because the check of the script refuses it
    // before its first step is played.
    const auto misspelt = writeScript("typo.scn", "frames 2\nclik /Canvas/Start");

    Result result = launchBoard({"--script", passing.string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");

    result = launchBoard({"--script", failing.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "scenario failed at line 3: not clickable: /Canvas/Locked\n");

    result = launchBoard({"--script", misspelt.string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "gravelight: " + misspelt.string() + ": line 2: unknown command \"clik\"\n");

    result = launchBoard({"--script", (dataDir() / "missing.scn").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "gravelight: cannot read scenario " + (dataDir() / "missing.scn").string() + "\n");

    // The later --scene replaces the Board given by boardArgs().
    result = launchBoard({"--scene", "Nowhere"});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, StartsWith("gravelight: cannot load the scene \"Nowhere\""));

    result = launchBoard({"--log", (dataDir() / "no-such-folder" / "run.log").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, StartsWith("gravelight: cannot open log file"));

    const auto missingAds = dataDir() / "missing-ads.json";
    result = launchBoard({"--ads-config", missingAds.string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "gravelight: cannot read the ads configuration " + missingAds.string() +
                              " (--ads-config): No such file or directory\n");

    result = launchBoard({"--record", (dataDir() / "session.scn").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "gravelight: --record records the input of the window, and --headless opens none\n");
    // The refusal has to come before the output file is opened, or an empty recording would be
    // left behind.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "session.scn"));

    result = launchWith({"--headless", "--dt", "0"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "gravelight: --dt takes a number of seconds from 0.0001 to 1/3, got \"0\"\n");

    // Help was asked for, so it goes to the output stream with status 0 and not to the error
    // stream.
    result = launchWith({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.out, StartsWith("usage: gravelight [--headless]"));
    EXPECT_THAT(result.out, HasSubstr("Plays the game in a window"));
}

// No display: one line naming the way out, never a crash.
TEST_F(LaunchTest, WithoutADisplayTheWindowSaysSoAndSuggestsHeadless) {
    const char* display = std::getenv("DISPLAY");
    // Copied because the pointer from getenv() need not stay valid once the variable is unset.
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    // Without --headless this run asks for a window. The variable is unset for the whole process,
    // so it must be put back before another test runs.
    const Result result = launchWith({"--content", fixtures().string(), "--scene", "Board",
                                      "--data-dir", dataDir().string(), "--frames", "2"});
    // A variable that was not set at the start stays unset, which is not the same as setting it to
    // an empty string.
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "gravelight: no display to open a window on; to play without one, run "
              "with --headless\n");
}

// Refused with status 2 before the game starts, and nothing of the store touched: a data folder
// nothing could be saved in (the run would play in memory and lose its progress unseen), and an
// output file on one of the data folder's own, which would overwrite it or take its name.
TEST_F(LaunchTest, AnUnusableDataFolderOrAnOutputOnItsFilesIsRefused) {
    const auto file = writeScript("plain.txt", "not a folder");
    // One real run first, so that a store with content exists. The cases below compare its bytes,
    // and the comparison would show nothing if there were no file to harm.
    const auto script = writeScript("save.scn", "call Probe.SavePrefs\nquit");
    ASSERT_EQ(launchBoard({"--script", script.string()}).status, 0);
    const auto store = dataDir() / engine::Prefs::kFileName;
    const auto lockFile = dataDir() / engine::DataDirLock::kFileName;
    // 300 characters are more than the 255 a file name may have on the usual Linux file systems,
    // so making the folder fails with "File name too long".
    const auto tooLong = dataDir() / std::string(300, 'x');
    const auto dangling = dataDir() / "gone";
    // The link itself exists while its target does not, so a plain test for existence says "not
    // there" although the name is taken. The message has to name the missing target.
    std::filesystem::create_symlink(dataDir() / "nowhere", dangling);
    const auto pipe = file.parent_path() / "log.pipe";
    // Opening a pipe for writing blocks until a reader comes, which here would hang the run. The
    // log must be refused instead, with the reason.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Taken after the run that saved and before the refused ones; each case must leave exactly
    // these bytes.
    const std::string saved = readBytes(store);
    // A --data-dir in `more` comes after the one from boardArgs() and replaces it, so the same
    // helper serves the folder cases and the log cases.
    const auto onBoard = [this](std::vector<std::string> more) {
        std::vector<std::string> args = boardArgs();
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // The window's own options, refused before a window opens.
    const auto inWindow = [this](std::vector<std::string> more) {
        // Leaves out --headless, because --record is refused with it for another reason and the
        // clash with the store would never be reached. The refusal must also come without a
        // display.
        std::vector<std::string> args = {"--content",  fixtures().string(), "--scene",  "Board",
                                         "--data-dir", dataDir().string(),  "--frames", "1"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Builds the frame shared by the folder messages, so a case states only its own reason: the
    // folder in quotes, the reason, then the way out.
    const auto notUsable = [](const std::filesystem::path& folder, const std::string& why) {
        return "cannot use the data folder \"" + folder.string() + "\": " + why +
               "; name another with --data-dir";
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string error;
    };
    // The first five cases are folders that cannot hold a store; the others aim an output file at
    // one of the folder's own. The names ending in -journal, -wal and -shm are files SQLite keeps
    // beside a database, refused even when they do not exist at the moment. The path through "."
    // shows that the same file is recognised under another spelling, and the message then quotes
    // both spellings. /proc stands for a folder that exists but takes no new files, even from
    // root.
    const Case cases[] = {
        {"a file as the data folder", onBoard({"--data-dir", file.string()}),
         notUsable(file, "it is a file")},
        {"a data folder under a file", onBoard({"--data-dir", (file / "data").string()}),
         notUsable(file / "data", "\"" + file.string() + "\" on its way is a file")},
        {"a data folder's name too long", onBoard({"--data-dir", tooLong.string()}),
         notUsable(tooLong, "it cannot be made: File name too long")},
        {"a data folder that links to nothing", onBoard({"--data-dir", dangling.string()}),
         notUsable(dangling, "it is a link to \"" + (dataDir() / "nowhere").string() +
                                 "\", which is not there")},
        {"a data folder no file can be made in", onBoard({"--data-dir", "/proc"}),
         notUsable(
             "/proc",
             "cannot make its lock file \"/proc/gravelight.lock\" (No such file or directory)")},
        {"the log on the store", onBoard({"--log", store.string()}),
         "--log " + store.string() + " is the preferences store's file " + store.string() +
             "; name another file"},
        {"the log on the store by another path",
         onBoard({"--log", (dataDir() / "." / engine::Prefs::kFileName).string()}),
         "--log " + (dataDir() / "." / engine::Prefs::kFileName).string() +
             " is the preferences store's file " + store.string() + "; name another file"},
        {"the log on the journal", onBoard({"--log", store.string() + "-journal"}),
         "--log " + store.string() + "-journal is the preferences store's file " + store.string() +
             "-journal; name another file"},
        {"the log on the write-ahead log", onBoard({"--log", store.string() + "-wal"}),
         "--log " + store.string() + "-wal is the preferences store's file " + store.string() +
             "-wal; name another file"},
        {"the log on the lock", onBoard({"--log", lockFile.string()}),
         "--log " + lockFile.string() + " is the data folder's lock file " + lockFile.string() +
             "; name another file"},
        {"the log on a pipe no one reads", onBoard({"--log", pipe.string()}),
         "cannot open log file " + pipe.string() + ": it is a pipe that no one reads"},
        {"the picture on the store", onBoard({"--frames", "1", "--screenshot", store.string()}),
         "--screenshot " + store.string() + " is the preferences store's file " + store.string() +
             "; name another file"},
        {"the picture on a damaged store moved aside",
         onBoard({"--frames", "1", "--screenshot", store.string() + ".corrupt-1"}),
         "--screenshot " + store.string() + ".corrupt-1 is the preferences store's file " +
             store.string() + ".corrupt-1; name another file"},
        {"the recording on the store", inWindow({"--record", store.string()}),
         "--record " + store.string() + " is the preferences store's file " + store.string() +
             "; name another file"},
        {"the recording on the store's index", inWindow({"--record", store.string() + "-shm"}),
         "--record " + store.string() + "-shm is the preferences store's file " + store.string() +
             "-shm; name another file"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, since the cases share the same expectations.
        SCOPED_TRACE(c.name);
        const Result result = launchWith(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "gravelight: " + c.error + "\n");
        // Read after each case and not once at the end, so a damaged store is blamed on the case
        // that damaged it.
        EXPECT_EQ(readBytes(store), saved);
    }
}

TEST_F(LaunchTest, ALogThatCannotBeWrittenGivesOneWarning) {
    // Made before the run so that it hears the lines the log file loses.
    engine::LogCapture capture;
    const auto script = writeScript("talk.scn", "call Probe.Say one\ncall Probe.Say two\nquit");
    // /dev/full opens normally and fails each write with "No space left on device", so the fault
    // shows at the first line written and not when the file is opened.
    const Result result = launchBoard({"--script", script.string(), "--log", "/dev/full"});
    EXPECT_EQ(result.status, 0) << result.err;
    int warnings = 0;
    // Adds 1 for each warning of the run, whatever its text, so a second warning in other words
    // would fail the test too.
    for (const auto& line : capture.lines())
        warnings += line.level == engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(
        capture.contains("cannot write the log file /dev/full: No space left on device; the log "
                         "goes on without it"));
    // The second line said after the failure still arrives: losing the file does not silence the
    // log for its other listeners.
    EXPECT_TRUE(capture.contains("two"));
}

// The system's shutdown, a closed terminal and Ctrl-C end the run as the player's quit would:
// the pending change is saved and the status is a normal end.
TEST_F(LaunchTest, AStopSignalQuitsAndSaves) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        // A new folder for each signal; in a shared one the Level saved by the first pass would
        // satisfy the check of the next.
        engine::testing::TempDir data;
        engine::LogCapture capture;
        const auto script =
            writeScript("stop.scn", "call Probe.SavePrefs\ncall Probe.Raise " +
                                        std::to_string(signal) + "\nwait 5\nexpect log never");
        const Result result =
            launchWith({"--headless", "--content", fixtures().string(), "--scene", "Board",
                        "--data-dir", data.path().string(), "--script", script.string()});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(capture.contains(std::string("stopped by ") + StopSignals::name(signal) +
                                     ": quitting"));
        EXPECT_TRUE(capture.contains("scenario stopped at line 3 after 0 s"));
        // 3 is the Level that Probe.SavePrefs sets. The script has no step that flushes, so it can
        // be in the file only because of the quit.
        EXPECT_EQ(savedLevel(data.path()), 3);
    }
}

// A headless run without a script in a forked copy of the test, its log on a pipe, so a real
// signal from outside can end it as the system's would.
class RunWithoutScript {
public:
    // `inChild` sets up the forked copy before it launches (a limit of its own, say).
    explicit RunWithoutScript(std::vector<std::string> args,
                              const std::function<void()>& inChild = {}) {
        // fds[0] is the end to read from and fds[1] the end to write to. The child keeps the
        // second and the parent the first.
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            // Runs after the fork, so what it changes stays in the child and the test process
            // keeps its own limits.
            if (inChild) inChild();
            // The log is opened by name through /dev/fd, so launch() needs nothing special for a
            // pipe. The descriptor's number is the same in the child because fork() copies the
            // table.
            args.insert(args.end(), {"--log", "/dev/fd/" + std::to_string(fds[1])});
            // These streams exist only in the child's memory and are lost with it; the parent
            // learns from the log and the status. The child leaves through _exit(), which skips
            // the test program's exit handlers and destructors, so it never goes on to run tests
            // or print their results.
            std::ostringstream out, err;
            ::_exit(launch(args, out, err));
        }
        ::close(fds[1]);
        // The parent has closed its copy of the writing end. As long as it held one open, reading
        // would never reach the end of the log, even after the child was gone.
        log_ = fds[0];
    }
    ~RunWithoutScript() {
        // Kills and reaps a child that a failed assertion left running. The guard matters: kill()
        // with -1 would signal every process the user may signal, and -1 is what pid_ holds once
        // status() has reaped the child.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(log_);
    }
    // A copy would kill the same child and close the same descriptor a second time.
    RunWithoutScript(const RunWithoutScript&) = delete;
    RunWithoutScript& operator=(const RunWithoutScript&) = delete;

    // Reads the log until it holds `line`, or to its end when `line` is empty (the run has
    // ended); false when the deadline, a safety stop only, comes first.
    bool readLogUntil(const std::string& line, std::chrono::seconds within) {
        // One deadline for the whole call, not one for each read, so a child that keeps logging
        // cannot stretch the wait. The steady clock is not moved by changes to the system's time.
        const auto deadline = std::chrono::steady_clock::now() + within;
        // Searches everything read so far and not just the newest piece, so a line split between
        // two reads is found, and one that was read earlier returns true at once.
        while (line.empty() || log.find(line) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{log_, POLLIN, 0};
            // The time left is tested first because a negative timeout makes poll() wait for ever.
            // It is cut to whole milliseconds, so with less than one left the call gives up. A
            // result of 0 from poll() is a timeout and a negative one an error; both count as
            // failure.
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char bytes[4096];
            const ssize_t count = ::read(log_, bytes, sizeof bytes);
            // 0 bytes mean that the last writer has closed the pipe, which happens when the child
            // ends. That is success for a caller waiting for the end and failure for one waiting
            // for a line that never came.
            if (count <= 0) return line.empty();
            // The buffer has no terminating zero, so the count must be passed along.
            log.append(bytes, static_cast<std::size_t>(count));
        }
        return true;
    }
    // Must come before status(), which gives up the process id.
    void send(int signal) { ::kill(pid_, signal); }
    // The exit status once the log has ended; -1 when a signal ended the run.
    int status() {
        // waitpid() blocks until the child ends, so callers first wait for the end of the log,
        // where a deadline guards against a child that hangs.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The child is reaped and the system may give its number to another process, so it is
        // forgotten here and the destructor leaves it alone.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Grows with each call of readLogUntil() and is never cleared. It is open to the tests, which
    // search it and print it when they fail.
    std::string log;

private:
    pid_t pid_ = -1;
    int log_ = -1;
};

// Without a script a headless run plays until its time is up; a stop signal ends it at once, as
// the player's quit would, with the change the game had not yet flushed saved.
TEST_F(LaunchTest, AStopSignalEndsARunWithoutAScriptAndSaves) {
    // Goes through the game's own list, so a signal added there is tested here without a change.
    for (const int signal : StopSignals::kSignals) {
        SCOPED_TRACE(StopSignals::name(signal));
        engine::testing::TempDir data;
        // The time limit is a billion seconds, so running out of time cannot be mistaken for the
        // effect of the signal.
        RunWithoutScript run({"--headless", "--content", fixtures().string(), "--scene", "Unsaved",
                              "--data-dir", data.path().string(), "--max-seconds", "1000000000"});
        // The signal may go out only once the change exists and is still unflushed. Sent earlier,
        // it could end a run that had nothing to save.
        ASSERT_TRUE(run.readLogUntil("saved, not flushed", std::chrono::seconds(60))) << run.log;
        run.send(signal);
        // An empty line means waiting for the end of the log, after which status() will not block
        // for long.
        ASSERT_TRUE(run.readLogUntil("", std::chrono::seconds(60))) << "still running: " << run.log;
        EXPECT_EQ(run.status(), 0);
        EXPECT_THAT(run.log, HasSubstr(std::string("stopped by ") + StopSignals::name(signal) +
                                       ": quitting\n"));
        EXPECT_THAT(run.log, HasSubstr("[info] the game quit after "));
        // The scene itself does not flush, as its log line says, so the value in the file comes
        // from the way the run ended.
        EXPECT_EQ(savedLevel(data.path()), 3);
    }
}

// A file-size limit (`ulimit -f`) smaller than the store's files: the save fails as on a full
// disk, and the game says so and ends normally instead of being killed by SIGXFSZ.
TEST_F(LaunchTest, UnderAFileSizeLimitTheSaveFailsAndIsReported) {
    // The scene leaves a change unflushed, so the one save that matters here comes when the second
    // is up and the game ends.
    RunWithoutScript run({"--headless", "--content", fixtures().string(), "--scene", "Unsaved",
                          "--data-dir", dataDir().string(), "--max-seconds", "1"},
                         [] {
                             // 20 * 1024 is 20480 bytes, set as both the soft and the hard limit.
                             // An ordinary process cannot raise a hard limit again, which is why
                             // this must happen in the child. The limit covers regular files and
                             // not pipes, so the log still gets through.
                             const rlimit limit{20 * 1024, 20 * 1024};
                             ::setrlimit(RLIMIT_FSIZE, &limit);
                         });
    ASSERT_TRUE(run.readLogUntil("", std::chrono::seconds(60))) << "still running: " << run.log;
    // If SIGXFSZ had killed the child, status() would give -1 here.
    EXPECT_EQ(run.status(), 0) << run.log;
    EXPECT_THAT(run.log, HasSubstr("[error] cannot save the preferences to \"" +
                                   (dataDir() / engine::Prefs::kFileName).string() + "\": "));
    // Besides the cause, the log must tell what it means for the player: progress was lost.
    EXPECT_THAT(run.log, HasSubstr("the changes since the last save were not saved\n"));
}

TEST_F(LaunchTest, TheDemoPlaysOnAPrivateFolderRemovedAtTheEnd) {
    // The demo of a content folder of its own, in a temporary folder of the test's own, where a
    // folder of the old fixed name holds something that must survive.
    engine::testing::TempDir tmp;
    const char* previousTmp = std::getenv("TMPDIR");
    // Kept as a copy, since setenv() may invalidate what getenv() returned.
    const std::string restoreTmp = previousTmp ? previousTmp : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const auto content = tmp / "content";
    // Works on a copy because the next step writes a demo script into the content folder, and the
    // fixtures are shared with other tests.
    std::filesystem::copy(fixtures(), content, std::filesystem::copy_options::recursive);
    writeBytes(content / kDemoScenario, "call Probe.LogStore\ncall Probe.SavePrefs\nquit\n");
    // The predictable name, built from the user's id, that another folder may already bear. The
    // run must neither use nor clear it.
    const auto fixedName = tmp / ("gravelight-demo-" + std::to_string(::getuid()));
    std::filesystem::create_directory(fixedName);
    writeBytes(fixedName / "keep.txt", "mine");

    engine::LogCapture capture;
    // No --data-dir is given: the run has to recognise the content folder's own demo script and
    // choose a temporary folder for it.
    const Result result = launchWith({"--headless", "--content", content.string(), "--scene",
                                      "Board", "--script", (content / kDemoScenario).string()});
    // Put back before the checks, either to its old value or to not being set at all.
    previousTmp ? ::setenv("TMPDIR", restoreTmp.c_str(), 1) : ::unsetenv("TMPDIR");

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readBytes(fixedName / "keep.txt"), "mine");
    std::string folder;
    for (const auto& line : capture.lines()) {
        // "store in " is 9 characters long, so the rest of the line is the path. If no such line
        // was logged, `folder` stays empty and the check of its beginning fails.
        if (line.text.starts_with("store in ")) folder = line.text.substr(9);
    }
    EXPECT_THAT(folder, StartsWith((tmp / "gravelight-demo-").string()));
    // The fixed name begins with "gravelight-demo-" too, so the check of the prefix alone would
    // accept it.
    EXPECT_NE(folder, fixedName.string());
    // The path was taken from the log, because after the run nothing else tells where the folder
    // was.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(LaunchTest, WithoutAScriptRunsUntilTheTimeIsUp) {
    const auto logFile = dataDir() / "run.log";
    // Eight frames of 0.25 s make the 2 s. The step is exact in binary, so the sum carries no
    // rounding error and the log can be expected to say "2 s".
    const Result result =
        launchBoard({"--max-seconds", "2", "--dt", "0.25", "--log", logFile.string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(readBytes(logFile), HasSubstr("[info] ran for 2 s\n"));
}

TEST_F(LaunchTest, AScriptThatOutlastsTheTimeFails) {
    const auto script = writeScript("long.scn", "wait 1\nwait 5");
    const Result result = launchBoard({"--script", script.string(), "--max-seconds", "3"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "scenario failed at line 2: out of time: --max-seconds 3 of simulated time have "
              "passed\n");
}

TEST_F(LaunchTest, TheSameScriptGivesTheSameLogByteForByte) {
    const auto script = writeScript(
        "run.scn",
        "# a bit of everything that logs\n"
        "click /Canvas/Start\nslide /Canvas/Volume 0.3\ndrag /Canvas/Stick 40 -20 0.2\n"
        "call Probe.Later 0.5\nwait-for log later\ncall Probe.SavePrefs\napp background\n"
        "call Probe.LoadSecond\nwait-for scene Second\nquit\n");
    std::string logs[2];
    for (std::string& log : logs) {
        // Each run gets an empty folder. Sharing one would let the second run start from the Level
        // the first had saved.
        engine::testing::TempDir data;
        const auto logFile = data / "run.log";
        const Result result = launchWith({"--headless", "--content", fixtures().string(), "--scene",
                                          "Board", "--data-dir", data.path().string(), "--script",
                                          script.string(), "--log", logFile.string()});
        // Stops here if a run failed, as two equally broken logs would compare as equal.
        ASSERT_EQ(result.status, 0) << result.err;
        log = readBytes(logFile);
    }
    EXPECT_EQ(logs[0], logs[1]);
    // Also fixes the order: the step is logged before what it causes, with nothing in between.
    EXPECT_THAT(logs[0], HasSubstr("[info] scenario line 2: click /Canvas/Start\n"
                                   "[info] start pressed\n"));
    EXPECT_THAT(logs[0], HasSubstr("[info] volume 0.3\n"));
    EXPECT_THAT(logs[0], HasSubstr("[info] scenario passed after "));
}

TEST_F(LaunchTest, TheCommandLineSettingsReachTheGame) {
    // The screen size is quoted because the step takes the expected value as one word. For the
    // click, the centre of 800 x 600 is (400, 300), and 200 px up gives y = 500, with y counted
    // from the bottom; a layout still made for the default size would put the button elsewhere.
    const auto script = writeScript("settings.scn",
                                    "expect field /Logic Probe.appId org.example.test\n"
                                    "expect field /Logic Probe.platform Android\n"
                                    "expect field /Logic Probe.screen \"800 600\"\n"
                                    // Start sits 200 px above the centre: (400, 500) now.
                                    "click /Canvas/Start\nexpect log \"start pressed\"\n");
    const Result result =
        launchBoard({"--script", script.string(), "--platform", "android", "--app-id",
                     "org.example.test", "--width", "800", "--height", "600"});
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(LaunchTest, ASecondGameOnADataFolderSaysSoAndLeavesTheStoreAlone) {
    std::string error;
    // Held through a pointer so that the test can let the lock go halfway. It belongs to the same
    // process as the run below, which must be refused all the same.
    auto firstGame = std::make_unique<engine::DataDirLock>();
    ASSERT_EQ(firstGame->take(dataDir(), error), engine::DataDirLock::Outcome::Taken) << error;

    Result result = launchBoard({"--max-seconds", "0.5"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "gravelight: another game is running on the data folder \"" +
                              dataDir().string() + "\" (it holds \"" +
                              (dataDir() / engine::DataDirLock::kFileName).string() +
                              "\"); one game at a time may use a data folder\n");
    // The lock has to be taken before the store is opened; in the other order the refused game
    // would already have created the file.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / engine::Prefs::kFileName));

    // Destroying the lock object frees the folder, and the same command line now succeeds, so the
    // refusal did not leave anything behind that blocks later starts.
    firstGame.reset();
    result = launchBoard({"--max-seconds", "0.5"});
    EXPECT_EQ(result.status, 0) << result.err;
}

// A store the game cannot open (here a folder stands where its file would be): it plays on
// defaults, keeps what the run sets in memory, and says once that nothing will be saved, however
// often it flushes.
TEST_F(LaunchTest, AStoreThatCannotBeOpenedPlaysOnDefaultsAndSaysSoOnce) {
    const std::filesystem::path unwritable = dataDir() / "data";
    // A folder in the place of the file fails to open even for root, where taking away permissions
    // would not stop it.
    std::filesystem::create_directories(unwritable / engine::Prefs::kFileName);
    // Lies outside the folder that cannot hold a store, so the log does not depend on it.
    const auto logFile = dataDir() / "run.log";
    // Level starts at the default 0. Going to the background twice after a change forces two
    // flushes and quitting another, each a chance to repeat the warning. The last expectation
    // shows that the change lived on in memory.
    const auto script = writeScript("flushes.scn",
                                    "expect pref Level 0\n"
                                    "call Probe.SavePrefs\napp background\napp foreground\n"
                                    "call Probe.SavePrefs\napp background\napp foreground\n"
                                    "expect pref Level 3\nquit");
    const Result result = launchWith({"--headless", "--content", fixtures().string(), "--scene",
                                      "Board", "--data-dir", unwritable.string(), "--script",
                                      script.string(), "--log", logFile.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string log = readBytes(logFile);
    size_t said = 0;
    // Each search begins one character after the last match, so it moves forward and ends when
    // find() returns npos.
    for (size_t at = log.find("nothing will be saved"); at != std::string::npos;
         at = log.find("nothing will be saved", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << log;
    // The warning at the start replaces the errors of the single flushes; with both, the player
    // would be told again at each one.
    EXPECT_THAT(log, ::testing::Not(HasSubstr("cannot save the preferences"))) << log;
}

// A content folder of two scenes, the second refused for an unknown behaviour.
class DamagedContentTest : public LaunchTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(content() / "scenes");
        writeBytes(content() / "scenes" / "Start.json", R"({"objects": [{"name": "A"}]})");
        // The file is valid JSON, so it is refused for its meaning and not its syntax.
        writeBytes(bad(), R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    }
    // Lies inside the test's data folder and goes away with it.
    std::filesystem::path content() const { return dataDir() / "content"; }
    std::filesystem::path bad() const { return content() / "scenes" / "Bad.json"; }
    // The form of a content problem: the file, then the object's path, then the reason. The
    // --check-content output, the game's log and --format-scene must all give this same text.
    std::string problem() const { return bad().string() + ": /A: unknown behaviour \"Nope\""; }
};

TEST_F(DamagedContentTest, CheckContentSaysWhatDoesNotLoad) {
    // Needs neither a scene nor --headless: the check ends the run before anything would be
    // played.
    Result result = launchWith({"--check-content", "--content", content().string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "gravelight: " + problem() + "\n");

    // Taking away the one refused file turns the status to 0, so nothing else in the folder was
    // being objected to.
    std::filesystem::remove(bad());
    result = launchWith({"--check-content", "--content", content().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "every scene and prefab of " + content().string() + " loads\n");
}

// A few bytes claiming a picture no phone could hold, a texture that is no picture and a sound
// that is no sound, though no scene names them yet: each is reported by its file, beside the
// refused scene.
TEST_F(DamagedContentTest, CheckContentReadsEveryPictureAndSound) {
    for (const char* folder : {"sprites", "sounds", "textures"})
        std::filesystem::create_directories(content() / folder);
    const auto moss = content() / "textures" / "moss.png";
    writeBytes(moss, "moss");
    const auto huge = content() / "sprites" / "huge.png";
    // The claimed picture would take 100000 x 100000 x 4 bytes, about 40 GB, at four bytes a
    // pixel. It must be refused from its header, before memory is set aside for it.
    writeBytes(huge, engine::testing::pngHeaderClaiming(100'000, 100'000));
    std::string error;
    // 4 x 4 pixels of 4 bytes each, 64 bytes in all. This is the good picture that must not be
    // reported among the bad ones.
    const engine::PngImage small{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 0xff)};
    ASSERT_TRUE(small.write(content() / "sprites" / "small.png", error)) << error;
    const auto hiss = content() / "sounds" / "hiss.wav";
    writeBytes(hiss, "RIFF hiss");
    const Result result = launchWith({"--check-content", "--content", content().string()});
    EXPECT_EQ(result.status, 2);
    // The check goes on after its first finding, so the refused scene and the three files appear
    // in one report.
    EXPECT_THAT(result.err, StartsWith("gravelight: " + problem() + "\n"));
    EXPECT_THAT(result.err, HasSubstr("gravelight: " + huge.string() +
                                      ": the picture is 100000 x 100000, over the 2048 x 2048 "
                                      "allowed\n"));
    EXPECT_THAT(result.err, HasSubstr("gravelight: cannot read sound " + hiss.string() + ": "));
    EXPECT_THAT(result.err,
                HasSubstr("gravelight: texture \"moss\": " + moss.string() + " is not a PNG"));
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("small.png")));
}

TEST_F(DamagedContentTest, TheGameReportsItBeforeTheFirstSceneAndPlaysOn) {
    const auto logFile = dataDir() / "run.log";
    const Result result =
        launchWith({"--headless", "--content", content().string(), "--scene", "Start", "--data-dir",
                    dataDir().string(), "--max-seconds", "1", "--log", logFile.string()});
    // The same fault that gives --check-content status 2 leaves a game at 0, because the scene it
    // starts on loads.
    EXPECT_EQ(result.status, 0) << result.err;
    // StartsWith, not HasSubstr: the report must be the first thing in the log, ahead of whatever
    // the scene says.
    EXPECT_THAT(readBytes(logFile),
                StartsWith("[error] content that does not load: " + problem() + "\n"));
}

// Starts on the content folder and the data folder the fixture made, at a start that already
// found the content clean or not: the second and later starts of a player.
class CheckedOnceTest : public DamagedContentTest {
protected:
    // The inherited set-up makes the folders and the faulty scene; removing that scene leaves
    // content that loads. The rest adds a second scene, a prefab and a picture, so that the tests
    // have one of each to damage.
    void SetUp() override {
        DamagedContentTest::SetUp();
        std::filesystem::remove(bad());
        writeBytes(content() / "scenes" / "Other.json", R"({"objects": [{"name": "A"}]})");
        std::filesystem::create_directories(content() / "prefabs");
        writeBytes(content() / "prefabs" / "Piece.json", R"({"name": "Piece"})");
        std::filesystem::create_directories(content() / "sprites");
        std::string error;
        ASSERT_TRUE(smallPicture().write(content() / "sprites" / "dot.png", error)) << error;
    }
    static engine::PngImage smallPicture() {
        return {4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 0xff)};
    }
    // Kept in the data folder beside the store and not with the content it describes.
    std::filesystem::path record() const {
        return dataDir() / engine::ContentCheck::kRecordFileName;
    }
    std::filesystem::path store() const { return dataDir() / engine::Prefs::kFileName; }
    // The log of one start of the game, played a frame.
    std::string start() {
        // The same file for each start. The tests rely on it holding the latest start alone, as
        // they look for a report to be gone after an earlier start logged it.
        const auto logFile = dataDir() / "run.log";
        const Result result = launchWith({"--headless", "--content", content().string(), "--scene",
                                          "Start", "--data-dir", dataDir().string(), "--frames",
                                          "1", "--log", logFile.string()});
        // Expected of faulty content too: problems are logged and the game plays on.
        EXPECT_EQ(result.status, 0) << result.err;
        return readBytes(logFile);
    }
};

// A file damaged, or a damaged one added, after starts that found the content clean is reported
// at the next start and every one after, until it is mended.
TEST_F(CheckedOnceTest, AFileChangedAfterACleanStartIsReportedAtTheNext) {
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string bytes;
        std::string problem;
    };
    // The faults cover a changed file and a new one. The added scene names its object B where the
    // fixture's own faulty scene has A, so the message can be traced to these bytes.
    const Case cases[] = {
        {"a scene damaged", content() / "scenes" / "Other.json",
         R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "/A: unknown behaviour \"Nope\""},
        {"a damaged scene added", bad(),
         R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})",
         "/B: unknown behaviour \"Nope\""},
        {"a prefab damaged", content() / "prefabs" / "Piece.json", R"({"name": 3})", "name"},
        {"a picture damaged", content() / "sprites" / "dot.png", "not a picture",
         "is not a PNG file"},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.name);
        // Empty stands for "there was no such file"; the files that do exist here all have
        // content, so the two cannot be confused.
        const std::string mended =
            std::filesystem::exists(change.file) ? readBytes(change.file) : "";
        EXPECT_THAT(start(), Not(HasSubstr("content that does not load")));
        // The clean start must have left its record, or the starts below would check the content
        // for lack of one and not because a file changed.
        ASSERT_TRUE(std::filesystem::exists(record()));
        writeBytes(change.file, change.bytes);
        // Two starts, because the first must not record the faulty content as checked; if it did,
        // the second would be silent.
        for (int again = 0; again < 2; ++again) {
            const std::string log = start();
            EXPECT_THAT(log,
                        HasSubstr("[error] content that does not load: " + change.file.string()));
            EXPECT_THAT(log, HasSubstr(change.problem));
        }
        // Undoes the change, by removing a file that was added or restoring the old bytes, so the
        // next case again begins with clean content.
        if (mended.empty()) {
            std::filesystem::remove(change.file);
        } else {
            writeBytes(change.file, mended);
        }
        EXPECT_THAT(start(), Not(HasSubstr("content that does not load")));
    }
}

// Counts the files the check reads from a folder of its own, "probes": what a start that checks
// the content reads, a start that takes the record's word does not.
int probesChecked() {
    // Static, so it counts over the whole process. Callers compare it with an earlier reading and
    // not with zero.
    static int checked = 0;
    // The initialiser of a static local runs once, at the first call, so the folder is registered
    // a single time however often the count is read. That first call must come before the start to
    // be measured.
    [[maybe_unused]] static const bool added = [] {
        engine::ContentCheck::addFolder("probes", ".probe",
                                        [](const std::filesystem::path&, std::string&) {
                                            ++checked;
                                            // Accepts the file, so counting never makes the
                                            // content faulty.
                                            return true;
                                        });
        return true;
    }();
    return checked;
}

// Content found clean is not checked again until a byte of it changes, a file comes or goes, or
// the record of it goes.
TEST_F(CheckedOnceTest, CleanContentIsCheckedAgainOnlyOnceItChanges) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Exactly one probe file, so each whole check raises the count by one and a start that trusts
    // the record leaves it as it was.
    const auto probe = content() / "probes" / "one.probe";
    std::filesystem::create_directories(probe.parent_path());
    writeBytes(probe, "probe");
    // The order matters: the renaming case needs the More.json that the case before it adds. Each
    // change must also leave the content clean and one probe in place, or the expected counts no
    // longer hold.
    const Case cases[] = {
        {"a byte of a scene",
         [&] {
             writeBytes(content() / "scenes" / "Start.json", R"({"objects": [{"name": "B"}]})");
         }},
        {"a prefab added",
         [&] { writeBytes(content() / "prefabs" / "More.json", R"({"name": "More"})"); }},
        {"a file renamed",
         [&] {
             // The probe goes to another name and back, which leaves it as it was; the lasting
             // change is the renamed prefab below.
             std::filesystem::rename(probe, content() / "probes" / "two.probe");
             std::filesystem::rename(content() / "probes" / "two.probe", probe);
             std::filesystem::rename(content() / "prefabs" / "More.json",
                                     content() / "prefabs" / "Most.json");
         }},
        {"a picture removed", [&] { std::filesystem::remove(content() / "sprites" / "dot.png"); }},
        {"the record removed", [&] { std::filesystem::remove(record()); }},
    };
    // This call also registers the folder, before the first start. From a count of n the first
    // start gives n + 1, and each of the five cases adds one more, ending at n + 6.
    int checks = probesChecked();
    start();
    EXPECT_EQ(probesChecked(), ++checks) << "the first start";
    for (const Case& change : cases) {
        SCOPED_TRACE(change.name);
        start();
        // Each case starts the game twice: once unchanged, where the count must stand still, and
        // once after the change, where it must move by one.
        EXPECT_EQ(probesChecked(), checks) << "a start on content found clean";
        change.change();
        start();
        EXPECT_EQ(probesChecked(), ++checks) << "the start after the change";
    }
}

// The record is a file of the check's own beside the store: whatever is found in its place
// (damaged, cut short, of another version, a folder, a link to the store) costs a whole check,
// the game plays on, and the store keeps what it held, the link's target included.
TEST_F(CheckedOnceTest, ADamagedRecordCostsAWholeCheckAndNeverTouchesTheStore) {
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // The garbage is given with its length, 11, because its first byte is zero and a plain C
    // string would end there, leaving it empty like the case before.
    const Case cases[] = {
        {"empty", [&] { writeBytes(record(), ""); }},
        {"garbage", [&] { writeBytes(record(), std::string("\x00\xff\x13 checked", 11)); }},
        {"cut short", [&] { writeBytes(record(), readBytes(record()).substr(0, 20)); }},
        {"of other content",
         [&] {
             std::string text = readBytes(record());
             // Replaces the character before the last: a '0' becomes '1' and anything else becomes
             // '0', so the text is certain to differ while its length stays the same.
             text[text.size() - 2] = text[text.size() - 2] == '0' ? '1' : '0';
             writeBytes(record(), text);
         }},
        {"a folder",
         [&] {
             std::filesystem::remove(record());
             // Something inside the folder makes it harder to clear away: a plain remove() fails
             // on a folder that is not empty.
             std::filesystem::create_directories(record() / "inside");
         }},
        {"a link to the store",
         [&] {
             std::filesystem::remove(record());
             // Writing through this link would overwrite the player's store with the record, which
             // the check of Level below would reveal.
             std::filesystem::create_symlink(store(), record());
         }},
    };
    {
        // Saved in a block of its own, so that this store object is gone before the first game
        // opens the same file.
        engine::Prefs prefs(store());
        prefs.setInt("Level", 3);
        prefs.flushBeforeExit();
    }
    for (const Case& damage : cases) {
        SCOPED_TRACE(damage.name);
        // A clean start first, so that there is a proper record to damage; the cases that cut or
        // alter it read it back.
        start();
        damage.damage();
        // Added after the record is spoiled, so this start has a fault to find and must look at
        // the files to find it.
        writeBytes(bad(), R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
        EXPECT_THAT(start(), HasSubstr("[error] content that does not load: " + problem()));
        std::filesystem::remove(bad());
        EXPECT_THAT(start(), Not(HasSubstr("content that does not load")));
        EXPECT_EQ(savedLevel(dataDir()), 3);
        std::error_code ignored;
        // The record may be a file, a folder or a link by now. remove_all() takes each of them,
        // and for a link removes the link and not the store it points to.
        std::filesystem::remove_all(record(), ignored);
    }
    // The check alone, with the record a link to the store: the store's bytes stay as they were.
    std::filesystem::create_symlink(store(), record());
    // Compares raw bytes, which is stricter than reading Level back: a change that leaves the
    // value readable would still be noticed.
    const std::string held = readBytes(store());
    EXPECT_TRUE(engine::ContentCheck::problemsOfNewContent(content(), record()).empty());
    EXPECT_EQ(readBytes(store()), held);
    // The new record has taken the link's place as a file of its own and was not written through
    // it.
    EXPECT_FALSE(std::filesystem::is_symlink(record()));
}

TEST_F(DamagedContentTest, FormatSceneRewritesAFileInTheCanonicalForm) {
    const auto scene = content() / "scenes" / "Start.json";
    // Written with the default `active` spelled out and the position spread over lines. The
    // canonical form drops the first and brings the second onto one line.
    writeBytes(scene,
               "{\"objects\": [{\"name\": \"A\", \"active\": true, \"transform\": "
               "{\"position\": [\n1,\n2,\n3]}}]}");
    Result result = launchWith({"--format-scene", scene.string(), "--content", content().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readBytes(scene),
              "{\n  \"objects\": [\n    {\"name\": \"A\", \"transform\": {\"position\": [1, 2, "
              "3]}}\n  ]\n}\n");

    // A file that does not load is refused with the same message as in the content check.
    result = launchWith({"--format-scene", bad().string(), "--content", content().string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "gravelight: " + problem() + "\n");
}

// Drives a session directly in place of launch(), so that the file can be read between the steps
// while the game is still running.
TEST_F(LaunchTest, TheStoreIsFlushedWhenTheAppGoesToTheBackgroundOrQuits) {
    struct Case {
        const char* name;
        std::string step;
    };
    for (const Case& c : {Case{"background", "app background"}, Case{"quit step", "quit"},
                          Case{"the game's quit", "call Probe.Quit"}}) {
        SCOPED_TRACE(c.name);
        // A store left by an earlier case would already hold Level 3 and spoil the check that
        // nothing is saved yet.
        engine::testing::TempDir data;
        LaunchOptions options = boardOptions();
        options.dataDir = data.path();
        ScenarioLog log;
        GameSession session(options);
        std::string error;
        ASSERT_TRUE(session.start(error)) << error;
        Scenario scenario(session, log);
        std::optional<ScenarioScript> script = ScenarioScript::parse("call Probe.SavePrefs", error);
        ASSERT_TRUE(scenario.play(*script).passed);
        // The game has the change in memory but the file has no Level, so the reader falls back to
        // -1. Without this check an early save would make the last one pass for the wrong reason.
        EXPECT_EQ(savedLevel(data.path()), -1) << "pending until a flush";
        script = ScenarioScript::parse(c.step, error);
        ASSERT_TRUE(scenario.play(*script).passed);
        EXPECT_EQ(savedLevel(data.path()), 3);
    }
}

// Nothing comes after the flush at quit to retry it, so it waits for a lock that another process
// holds (here let go while it waits).
TEST_F(LaunchTest, AtQuitTheFlushWaitsForALockAnotherProcessHolds) {
    // Takes the place of real waiting, records how much was asked for, and lets the test act in
    // the middle of a wait.
    engine::testing::InstantSleep sleep;
    ScenarioLog log;
    GameSession session(boardOptions());
    std::string error;
    ASSERT_TRUE(session.start(error)) << error;
    Scenario scenario(session, log);
    std::optional<ScenarioScript> script = ScenarioScript::parse("call Probe.SavePrefs", error);
    ASSERT_TRUE(scenario.play(*script).passed);
    engine::testing::OtherConnection other(dataDir() / engine::Prefs::kFileName);
    // An exclusive SQLite transaction keeps other connections from writing, and it is begun after
    // the change is made and before the quit that must flush it.
    ASSERT_TRUE(other.run("BEGIN EXCLUSIVE"));
    // Lets the lock go during the flush's own wait, so the flush first meets the lock and then
    // succeeds on a later try.
    sleep.onSleep = [&other] { other.run("COMMIT"); };
    script = ScenarioScript::parse("quit", error);
    ASSERT_TRUE(scenario.play(*script).passed);
    // Proves that the flush did wait; without it the test would also pass if the lock had never
    // been in the way.
    EXPECT_GT(sleep.slept, 0);
    EXPECT_EQ(savedLevel(dataDir()), 3);
}

// What a fault under the sanitizers does to the process: it ends with a status no run of the game
// gives otherwise.
void useAfterFree() {
    // The pointer is volatile so that the compiler cannot see the later write as pointless and
    // drop it, which would leave nothing to report.
    int* volatile numbers = new int[4];
    delete[] numbers;
    numbers[0] = 1;
}
void signedOverflow() {
    // Volatile keeps the sum from being worked out or removed at compile time; 2147483647 + 1 has
    // to happen while the program runs.
    volatile int big = std::numeric_limits<int>::max();
    big = big + 1;
}

TEST(SanitizerStatusTest, AReportEndsTheProcessWithAStatusOfItsOwn) {
    // Without the sanitizers these functions have no defined result, so a plain build must not run
    // them.
    if (!kSanitizedBuild) GTEST_SKIP() << "a plain build has no sanitizer";
    // In this style the test program is started anew for each death test instead of merely forked,
    // which is sturdier when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks both the exit status and the report on the error stream, so another failure that
    // happened to end with the same status would not pass.
    EXPECT_EXIT(useAfterFree(), ::testing::ExitedWithCode(kSanitizerReportStatus),
                "heap-use-after-free");
    EXPECT_EXIT(signedOverflow(), ::testing::ExitedWithCode(kSanitizerReportStatus),
                "signed integer overflow");
}

}  // namespace
}  // namespace gravelight::testing
