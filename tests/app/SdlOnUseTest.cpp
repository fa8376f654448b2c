// SDL2 and SDL2_ttf are loaded when a window, a sound device or a font first opens: a headless
// run never pays for binding them, nor needs them on the machine.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Launch.h"
#include "platform/audio/AudioMixer.h"
#include "tests/prefs/TempDir.h"

extern char** environ;

namespace gravelight::testing {
namespace {

using engine::testing::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

bool isLoaded(const char* library) {
    return dlopen(library, RTLD_NOW | RTLD_NOLOAD) != nullptr;
}

struct LoadCase {
    const char* name;
    // What the run does, on a fresh data folder; false when it went wrong.
    std::function<bool(const TempDir& data)> run;
    bool sdl;  // whether libSDL2 is loaded after it
    bool ttf;  // whether libSDL2_ttf is
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

bool launchHeadless(const TempDir& data, std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--scene",    "MainMenu",          "--frames",
                                     "1",          "--data-dir", data.path().string()};
    args.insert(args.end(), more.begin(), more.end());
    std::ostringstream out, err;
    const int status = launch(args, out, err);
    if (status != 0) std::cerr << err.str();
    return status == 0;
}

std::string loadedLine(bool sdl, bool ttf) {
    return std::string("libSDL2 ") + (sdl ? "loaded" : "not loaded") + ", libSDL2_ttf " +
           (ttf ? "loaded" : "not loaded");
}

class SdlLoadTest : public ::testing::TestWithParam<LoadCase> {};

// Each in a fresh process of its own, since another test here may have loaded SDL already.
TEST_P(SdlLoadTest, OnlyAWindowASoundDeviceOrAFontLoadsIt) {
    const LoadCase& load = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TempDir data;
            const bool ran = load.run(data);
            std::cerr << loadedLine(isLoaded("libSDL2-2.0.so.0"), isLoaded("libSDL2_ttf-2.0.so.0"))
                      << "\n";
            // Ended at once: a sanitized build's leak check at exit would find what Mesa and
            // the sound libraries leave, which the renderer's tests do not look for either.
            ::_exit(ran ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), loadedLine(load.sdl, load.ttf));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SdlLoadTest,
    ::testing::Values(
        LoadCase{"TheHeadlessMenusFirstFrame",
                 [](const TempDir& data) { return launchHeadless(data, {}); }, false, false},
        // The picture is drawn in an offscreen window, its texts in the font.
        LoadCase{"AHeadlessPicture",
                 [](const TempDir& data) {
                     return launchHeadless(data, {"--screenshot", (data / "menu.png").string()});
                 },
                 true, true},
        // Whether the machine has a sound device or not, asking for one takes SDL.
        LoadCase{"TheSoundDevice",
                 [](const TempDir&) {
                     engine::AudioMixer mixer;
                     std::string unused;
                     mixer.open(unused);
                     return true;
                 },
                 true, false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

struct Ended {
    int status = -1;
    std::string err;
};

// The game itself, started with the folder `fakes` before the system's libraries on the library
// path and a display named (whether there is one or not): what it wrote on stderr, and how it
// ended.
Ended startGame(const TempDir& fakes, const std::vector<std::string>& args) {
    std::vector<std::string> words = {GRAVELIGHT_EXECUTABLE};
    words.insert(words.end(), args.begin(), args.end());
    // Leaks are not looked for in a sanitized build, as in the renderer's tests: the picture's
    // window is Mesa's.
    std::vector<std::string> settings = {"LD_LIBRARY_PATH=" + fakes.path().string(), "DISPLAY=:99",
                                         "LSAN_OPTIONS=detect_leaks=0"};
    for (char** variable = environ; *variable; ++variable) {
        const std::string setting = *variable;
        const std::string name = setting.substr(0, setting.find('=') + 1);
        if (name != "LD_LIBRARY_PATH=" && name != "DISPLAY=" && name != "LSAN_OPTIONS=")
            settings.push_back(setting);
    }
    std::vector<char*> argv, envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDERR_FILENO);
        ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
        ::close(fds[0]);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    Ended ended;
    char bytes[4096];
    for (ssize_t count; (count = ::read(fds[0], bytes, sizeof bytes)) > 0;)
        ended.err.append(bytes, static_cast<std::size_t>(count));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

struct MissingCase {
    const char* name;
    std::vector<std::string> missing;  // stood in for by files that are no library
    std::vector<std::string> args;     // after --data-dir; "PICTURE" is a file in it
    int status;
    std::string err;  // the start of the error line, if any; "FAKES" is the folder of the fakes
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

std::string replaced(std::string text, const std::string& word, const std::string& by) {
    const auto at = text.find(word);
    return at == std::string::npos ? text : text.replace(at, word.size(), by);
}

class SdlMissingTest : public ::testing::TestWithParam<MissingCase> {};

// A machine without SDL2 or SDL2_ttf (or with a broken one) plays headless as any other, and a
// window that cannot open says which library is missing and why, instead of the dynamic linker
// refusing to start the game at all.
TEST_P(SdlMissingTest, PlaysHeadlessAndSaysWhyThereIsNoWindow) {
    const MissingCase& missing = GetParam();
    TempDir fakes, data;
    for (const std::string& library : missing.missing)
        engine::testing::writeBytes(fakes / library, "no library\n");
    std::vector<std::string> args = {"--data-dir", data.path().string()};
    for (const std::string& arg : missing.args)
        args.push_back(replaced(arg, "PICTURE", (data / "menu.png").string()));
    const Ended ended = startGame(fakes, args);
    EXPECT_EQ(ended.status, missing.status) << ended.err;
    const std::string expected = replaced(missing.err, "FAKES", fakes.path().string());
    if (expected.empty()) {
        EXPECT_THAT(ended.err, Not(HasSubstr("gravelight:")));
    } else {
        EXPECT_THAT(ended.err, HasSubstr(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, SdlMissingTest,
    ::testing::Values(MissingCase{"NoSdlHeadless",
                                  {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0"},
                                  {"--headless", "--scene", "MainMenu", "--frames", "1"},
                                  0,
                                  ""},
                      MissingCase{"NoSdlForTheWindow",
                                  {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0"},
                                  {"--frames", "1"},
                                  2,
                                  "gravelight: cannot open the window: cannot load libSDL2: "
                                  "FAKES/libSDL2-2.0.so.0: "},
                      MissingCase{"NoFontLibraryForAPicture",
                                  {"libSDL2_ttf-2.0.so.0"},
                                  {"--headless", "--frames", "1", "--screenshot", "PICTURE"},
                                  2,
                                  "gravelight: cannot draw the game: cannot load libSDL2_ttf: "
                                  "FAKES/libSDL2_ttf-2.0.so.0: "}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gravelight::testing
