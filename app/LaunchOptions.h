#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Desktop.h"
#include "platform/render/RenderQuality.h"

namespace gravelight {

// The bundled demo, relative to the content folder.
inline constexpr const char* kDemoScenario = "scenarios/demo.scn";

// The scene the game starts in, unless --scene names another.
inline constexpr const char* kFirstScene = "Splash";

// The shortest frame step: 10 000 frames a second is far beyond any screen, and a step much
// shorter turns a wait of seconds into more frames than a run can count.
inline constexpr double kMinFrameStep = 1e-4;

// What the command line asks for:
//   gravelight --headless [--data-dir DIR] [--scene NAME] [--script FILE] [--dt SECONDS]
//              [--max-seconds N] [--log FILE] [--platform android|iphone|desktop] [--app-id ID]
//              [--width W] [--height H] [--content DIR] [--ads-config FILE] [--quality Q]
//   gravelight [the same] [--record FILE] [--screenshot FILE --frames N] [--bench-render N]
//   gravelight --check-content [--content DIR]
//   gravelight --format-scene FILE [--content DIR]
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
    std::filesystem::path adsConfig;       // empty: ads.json in the content folder
    std::filesystem::path recordFile;      // empty: the session is not recorded
    std::filesystem::path screenshotFile;  // empty: no picture on exit
    int frames = 0;                        // 0: no limit; else frames to play before exiting
    int benchRenderFrames = 0;             // 0: no render benchmark
    // The picture's quality for this run; none: the one saved in the settings.
    std::optional<engine::RenderQuality> quality;
    bool helpRequested = false;
    bool checkContentOnly = false;
    std::filesystem::path sceneToFormat;  // empty: none

    // The options of `args` (the words after the program's name); empty, with a message for the
    // user in `error`, when one is unknown, lacks its value or has a value that does not fit.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& args,
                                              std::string& error);
    static std::string helpText();
};

}  // namespace gravelight
