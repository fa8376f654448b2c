#pragma once

#include <string>

#include "app/Display.h"
#include "app/GameSession.h"

namespace gravelight {

// What a test of the page asks the running game, by the same object paths as the scenario
// scripts: where a control is on the page (CSS pixels from the top-left, as a touch is sent),
// whether a finger there would reach it, a slider's value, where the player stands and looks.
// It only reads: the test plays through the page's touches like a player. The page's script
// calls `gravelight_probe(path)` and gets JSON back.
class PageProbe {
public:
    PageProbe(GameSession& session, Display& display);
    ~PageProbe();
    PageProbe(const PageProbe&) = delete;
    PageProbe& operator=(const PageProbe&) = delete;

    // {"found": false, "why": ...} when the path names nothing.
    std::string describe(const std::string& path) const;

private:
    GameSession& session_;
    Display& display_;
};

}  // namespace gravelight
