/*
 * Runs the game without a scenario from a short set of options: parse fills an Options, then the
 * log is opened, the scene loaded and the engine ticked until the game asks to quit or the time is
 * up. Bad arguments, a log that cannot be opened and a scene that does not load end with status 2.
 */
#include "app/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace gravelight {
namespace {

struct Options {
    std::string scene = "Start";
    std::string logFile;
    double dt = 1.0 / 60.0;
    double maxSeconds = 60.0;
};

bool parse(int argc, char** argv, Options& options, std::string& error) {
    // Skips argv[0], the program's name, so argc has to be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps `i` past the value it takes, so the loop does not read that word as an option. On
        // failure it has already set the message, and the callers just return false.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        // Accepted without effect.
        if (arg == "--headless") continue;
        if (arg == "--scene") {
            if (!value(options.scene)) return false;
        } else if (arg == "--log") {
            if (!value(options.logFile)) return false;
        } else if (arg == "--max-seconds") {
            if (!value(text)) return false;
            options.maxSeconds = std::atof(text.c_str());
        } else {
            error = "unknown argument " + arg;
            return false;
        }
    }
    return true;
}

}  // namespace

int runFromCommandLine(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::fprintf(stderr, "gravelight: %s\n", error.c_str());
        return 2;
    }
    // The log is opened before the engine is built, so a bad path ends the run before any scene
    // loads. An empty name means no log file.
    if (!options.logFile.empty() && !engine::Log::openFile(options.logFile, error)) {
        std::fprintf(stderr, "gravelight: %s\n", error.c_str());
        return 2;
    }
    engine::Engine game;
    if (!game.loadSceneNow(options.scene)) return 2;
    // The limit is compared before each tick, so the last one may carry the clock a little past
    // it.
    while (!game.quitRequested() && game.clock().realTime < options.maxSeconds)
        game.tick(options.dt);
    return 0;
}

}  // namespace gravelight
