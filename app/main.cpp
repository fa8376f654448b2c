#include <cstdio>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = gravelight::LaunchOptions::parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::fprintf(stderr, "gravelight: %s\n", error.c_str());
        return 2;
    }
    if (options->helpRequested) {
        std::fputs(gravelight::LaunchOptions::helpText().c_str(), stdout);
        return 0;
    }
    engine::Engine game({options->contentDir});
    if (!game.loadSceneNow(options->scene)) return 2;
    while (!game.quitRequested() && game.clock().realTime < options->maxSeconds)
        game.tick(options->frameStep);
    return 0;
}
