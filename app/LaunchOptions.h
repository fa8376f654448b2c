#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Desktop.h"

namespace gravelight {

// The scene the game starts in, unless --scene names another.
inline constexpr const char* kFirstScene = "Splash";

// What the command line asks for:
//   gravelight --headless [--data-dir DIR] [--scene NAME] [--script FILE] [--dt SECONDS]
//              [--max-seconds N] [--log FILE] [--platform android|iphone|desktop] [--app-id ID]
//              [--width W] [--height H] [--content DIR]
//   gravelight [the same] [--record FILE] [--screenshot FILE --frames N] [--bench-render N]
struct LaunchOptions {
    bool headless = false;
    std::filesystem::path dataDir;  // empty: the preferences store's default folder
    std::string scene = kFirstScene;
    std::filesystem::path script;  // empty: no scenario
    double frameStep = 1.0 / 60.0;
    double maxSeconds = 600.0;  // of simulated time
    std::filesystem::path logFile;
    std::string platform = "desktop";  // android, iphone or desktop
    std::string appId;                 // empty: the application's own identifier
    int width = 1280;
    int height = 720;
    std::filesystem::path contentDir = engine::desktop::contentDir(GRAVELIGHT_CONTENT_DIR);
    std::filesystem::path recordFile;      // empty: the session is not recorded
    std::filesystem::path screenshotFile;  // empty: no picture on exit
    int frames = 0;                        // 0: no limit; else frames to play before exiting
    int benchRenderFrames = 0;             // 0: no render benchmark
    bool helpRequested = false;

    // The options of `args` (the words after the program's name); empty, with a message for the
    // user in `error`, when one is unknown, lacks its value or has a value that does not fit.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& args,
                                              std::string& error);
    static std::string helpText();
};

}  // namespace gravelight
