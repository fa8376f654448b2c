/*
 * Tests the application-wide services that code reaches through static calls: identifier,
 * platform, links, pausing and quitting. These calls act on the newest Context, and the fixture
 * makes one for each test, so nothing carries over between tests. Links are judged by their text
 * alone in isOpenableURL; openExternally starts xdg-open only for a link that passes, and the
 * tests put a script in its place through PATH. State listeners are called in the order they
 * subscribed, and only when the paused state really changes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "tests/prefs/TempDir.h"

namespace engine::testing {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    Context context;
};

TEST_F(ApplicationTest, IdentifierAndPlatformAreSettingsWithOurDefaults) {
    EXPECT_EQ(Application::identifier(), "com.gravelight.game");
    EXPECT_EQ(Application::platform(), PlatformKind::Desktop);
    Application::setIdentifier("com.gravelight.test");
    Application::setPlatform(PlatformKind::Android);
    EXPECT_EQ(Application::identifier(), "com.gravelight.test");
    EXPECT_EQ(Application::platform(), PlatformKind::Android);
    {
        // Hides the outer context's settings while this scope lasts; leaving the scope must bring
        // them back unchanged.
        Context another;
        EXPECT_EQ(Application::identifier(), "com.gravelight.game") << "a new context's own";
        EXPECT_EQ(Application::platform(), PlatformKind::Desktop);
    }
    EXPECT_EQ(Application::identifier(), "com.gravelight.test") << "the first one's again";
}

TEST_F(ApplicationTest, PlatformNamesFromTheCommandLine) {
    const std::pair<const char*, PlatformKind> known[] = {{"android", PlatformKind::Android},
                                                          {"iPhone", PlatformKind::IPhone},
                                                          {"IPHONE", PlatformKind::IPhone},
                                                          {"desktop", PlatformKind::Desktop}};
    for (auto [name, kind] : known) {
        PlatformKind parsed = PlatformKind::Desktop;
        EXPECT_TRUE(Application::parsePlatform(name, parsed)) << name;
        EXPECT_EQ(parsed, kind) << name;
    }
    // A name must match as a whole, apart from letter case: the trailing space in "android " is
    // enough to refuse it.
    for (const char* name : {"ios", "", "android ", "windows"}) {
        // Starts from a value other than the default, so a parser that fell back to Desktop on
        // failure would be caught.
        PlatformKind parsed = PlatformKind::Android;
        EXPECT_FALSE(Application::parsePlatform(name, parsed)) << '"' << name << '"';
        EXPECT_EQ(parsed, PlatformKind::Android) << "left as it was";
    }
}

TEST_F(ApplicationTest, OpenedLinksAreRecordedAndHandedToTheHandler) {
    EXPECT_EQ(Application::lastOpenedURL(), "");
    // No handler is set yet, so this link is only recorded. It is not handed over later either,
    // which is why handed ends up with just the second one.
    Application::openURL("market://details?id=com.gravelight.game");
    std::vector<std::string> handed;
    // The handler refers to a local of this test and stays set when the body ends, so no link may
    // be opened after that.
    Application::setUrlHandler([&](const std::string& url) { handed.push_back(url); });
    Application::openURL("https://example.org/privacy");
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/privacy");
    EXPECT_EQ(Application::openedURLs(),
              (std::vector<std::string>{"market://details?id=com.gravelight.game",
                                        "https://example.org/privacy"}));
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org/privacy"}));
}

struct LinkCase {
    const char* url;
    bool openable;
};

class OpenableLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(OpenableLinkTest, OnlyWebAndStoreLinksOfPlainUrlCharactersLeaveTheGame) {
    EXPECT_EQ(Application::isOpenableURL(GetParam().url), GetParam().openable);
}

// The accepted rows have a known scheme in any letter case at the very start, two slashes with
// something after them, and no space, control character, quote, backtick, backslash, angle bracket
// or byte outside ASCII. Each refused row breaks at least one of these rules: a leading space or
// dash moves the scheme from the start, and a bare scheme with its slashes has nothing to open. A
// space written as %20 passes.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenableLinkTest,
    ::testing::Values(
        LinkCase{"https://play.google.com/store/apps/details?id=com.gravelight.game", true},
        LinkCase{"http://example.org", true},
        LinkCase{"market://details?id=com.gravelight.game", true},
        LinkCase{"itms-apps://itunes.apple.com/app/id123456", true},
        LinkCase{"HTTPS://EXAMPLE.ORG/", true}, LinkCase{"https://example.org/a%20b", true},
        // exec hands the link over as one argument, so characters a shell would act on are
        // only characters here.
        LinkCase{"https://example.org/?a=1&b=$(reboot);c", true},
        LinkCase{"file:///etc/passwd", false}, LinkCase{"javascript:alert(1)", false},
        LinkCase{"data:text/html,<b>hi</b>", false}, LinkCase{"mailto:someone@example.org", false},
        LinkCase{"ftp://example.org", false}, LinkCase{"intent://scan#Intent;end", false},
        LinkCase{";rm -rf /", false}, LinkCase{"--help", false},
        LinkCase{"-https://example.org", false}, LinkCase{"", false}, LinkCase{"https", false},
        LinkCase{"https:", false}, LinkCase{"https://", false},
        LinkCase{"http:/example.org", false}, LinkCase{"https://example.org/a b", false},
        LinkCase{" https://example.org", false}, LinkCase{"https://example.org/\"x\"", false},
        LinkCase{"https://example.org/'x'", false}, LinkCase{"https://example.org/`id`", false},
        LinkCase{"https://example.org/\\x", false}, LinkCase{"https://example.org/<x>", false},
        LinkCase{"https://example.org/\nx", false}, LinkCase{"https://example.org\t", false},
        LinkCase{"https://example.org/\xc3\xa9", false}));

// Runs openExternally against a stand-in xdg-open that writes its arguments into a pipe, so the
// test sees exactly what the launcher was given without a browser starting.
class OpenExternallyTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        ASSERT_EQ(pipe(fds), 0);
        std::ofstream script(dir / "xdg-open");
        // The script inherits the pipe's write end and writes to it by number, which works because
        // a descriptor made by pipe stays open across exec. It writes the argument count before
        // the first argument, so "1|" shows that the link arrived in one piece.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" >&" << fds[1] << "\n";
        // Closing flushes the text to disk and ends the writing; Linux can refuse to run a file
        // that is still open for writing.
        script.close();
        std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied before setenv below, which may make the pointer from getenv invalid. PATH may
        // also be unset, and a string must not be built from null.
        savedPath = path ? path : "";
        // PATH is replaced, not extended, so an installed xdg-open cannot be found. The script
        // therefore gives its shell by full path and uses only printf, which common shells have
        // built in.
        setenv("PATH", dir.path().c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        if (fds[0] >= 0) close(fds[0]);
        if (fds[1] >= 0) close(fds[1]);
        ApplicationTest::TearDown();
    }
    // Everything the launcher wrote; it ends when the last copy of the write end closes.
    std::string launcherOutput() {
        // The test's own write end has to go first: read reports the end only once no write end is
        // open, so the loop below would otherwise wait for ever.
        close(fds[1]);
        fds[1] = -1;
        std::string output;
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<std::size_t>(got));
        return output;
    }

    TempDir dir;
    // -1 marks an end that is not open. TearDown skips it, and launcherOutput sets it after
    // closing so that the same number is not closed twice.
    int fds[2] = {-1, -1};
    std::string savedPath;
};

TEST_F(OpenExternallyTest, AnOpenableLinkReachesXdgOpenAsOneArgument) {
    const std::string url = "https://example.org/?a=1&b=$(reboot);c";
    EXPECT_TRUE(Application::openExternally(url));
    EXPECT_EQ(launcherOutput(), "1|" + url);
}

TEST_F(OpenExternallyTest, ARefusedLinkStartsNothing) {
    EXPECT_FALSE(Application::openExternally("file:///etc/passwd"));
    // No child was started to hold the write end, so the read ends at once with nothing.
    EXPECT_EQ(launcherOutput(), "");
}

TEST_F(ApplicationTest, QuittingAsksTheRunningEngineToStop) {
    Application::quit();  // with no engine running, nothing to ask
    Engine engine;
    // The quit asked for earlier must not be kept for an engine made later.
    EXPECT_FALSE(engine.quitRequested());
    Application::quit();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(ApplicationTest, StateListenersHearEachChangeInTheOrderTheySubscribed) {
    std::vector<std::string> heard;
    const int ads = Application::addStateListener(
        [&](bool paused) { heard.push_back(paused ? "ads paused" : "ads resumed"); });
    Application::addStateListener(
        [&](bool paused) { heard.push_back(paused ? "prefs paused" : "prefs resumed"); });

    EXPECT_FALSE(Application::isPaused());
    // The application is already running, so this is no change and nobody hears it. The second
    // setPaused(true) below is dropped for the same reason.
    Application::setPaused(false);
    Application::setPaused(true);
    Application::setPaused(true);
    EXPECT_TRUE(Application::isPaused());
    // Removed while paused, so the ads listener heard the pause but does not hear the resume.
    Application::removeStateListener(ads);
    Application::setPaused(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"ads paused", "prefs paused", "prefs resumed"}));
}

TEST_F(ApplicationTest, AListenerRemovedByAnotherDuringAReportIsNotCalled) {
    std::vector<std::string> heard;
    int second = 0;
    // The id of the second listener is known only after this lambda is made, so second is captured
    // by reference and filled in before the report starts. During the report the first listener
    // removes the second and adds a third; neither may be called in that same report, so "first"
    // stands alone.
    Application::addStateListener([&](bool) {
        heard.push_back("first");
        Application::removeStateListener(second);
        Application::addStateListener([&](bool) { heard.push_back("added"); });
    });
    second = Application::addStateListener([&](bool) { heard.push_back("second"); });
    Application::setPaused(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

}  // namespace
}  // namespace engine::testing
