// The window loop on the real clock, in the states a phone spends most of its battery in: the
// menu at rest, a chapter paused, the app in the background, and a chapter played. Each is
// reached headless by a scenario, as a player reaches it, then the window runs 240 game steps
// (four seconds). The figures are the CPU time of the whole process (the rasteriser's threads
// included) as a share of one core, and the frames presented per game step. It needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/default/bench/bench_window_bench

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Display.h"
#include "app/GameSession.h"
#include "app/Scenario.h"
#include "app/ScenarioLog.h"
#include "app/ScenarioScript.h"
#include "app/WindowLoop.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "tests/prefs/TempDir.h"

namespace {

using namespace gravelight;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMeasuredSteps = 240;
constexpr int kSettlingSteps = 60;  // in the window, before the measure: the first draws

const std::string kToMenu =
    "ads interstitial nofill\n"
    "click /Canvas/PrivacyPanel/AcceptButton\n"
    "click /Canvas/StartButton\n"
    "wait-for scene MainMenu within 5\n"
    "frames 120\n";
// The prologue past its opening cut-scene, the player awake in the graveyard.
const std::string kToPrologue = kToMenu +
                                "click /Canvas/MainPanel/StartButton\n"
                                "click \"/Canvas/ChapterSelectionPanel/Chapter 0\"\n"
                                "wait-for scene MainGame within 5\n"
                                "frames 660\n";

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void pushWindowEvent(SDL_WindowEventID change) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(change);
    SDL_PushEvent(&event);
}

void pushKey(Uint32 type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

// In a window (not headless, the options' default) of the size the figures are taken at.
LaunchOptions windowOptions(const std::filesystem::path& dataDir) {
    LaunchOptions options;
    options.dataDir = dataDir;
    options.width = kWidth;
    options.height = kHeight;
    return options;
}

// A window, and the game in it brought to a state by a scenario played headless.
class GameInWindow {
public:
    explicit GameInWindow(const std::string& script) {
        engine::Log::setStderr(false);
        if (!display.open(engine::Window::Kind::OnScreen, kWidth, kHeight, error)) {
            error = "no window (run it under xvfb-run): " + error;
            return;
        }
        const std::optional<ScenarioScript> steps = ScenarioScript::parse(script, error);
        if (!steps || !session.start(error)) return;
        const Scenario::Outcome reached = scenario.play(*steps);
        if (!reached.passed) error = "line " + std::to_string(reached.line) + ": " + reached.reason;
    }
    bool ready() const { return error.empty(); }

    engine::Context context;
    engine::testing::TempDir data;
    std::string error;
    Display display;
    GameSession session{windowOptions(data.path())};
    ScenarioLog log;
    Scenario scenario{session, log};
};

// The game brought to a state by `script`, then `before` (the player's input through SDL's own
// queue), then the window loop measured.
void measureWindow(benchmark::State& state, const std::string& script, void (*before)()) {
    GameInWindow game(script);
    if (!game.ready()) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    GameSession& session = game.session;
    Display& display = game.display;
    WindowLoop loop(session, display, nullptr);
    // Each run ends at a frame limit, where the loop would draw one more frame for a picture:
    // not what a player's game spends.
    loop.drawLastFrameForAPicture(false);
    if (before) before();
    loop.run(session.framesRun() + kSettlingSteps);
    for (auto _ : state) {
        const int firstStep = session.framesRun();
        const int firstPresent = display.presents();
        const double cpuAtStart = cpuSeconds();
        const auto wallAtStart = std::chrono::steady_clock::now();
        loop.run(firstStep + kMeasuredSteps);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallAtStart).count();
        state.counters["core_percent"] = 100.0 * (cpuSeconds() - cpuAtStart) / wall;
        state.counters["presents_per_step"] =
            static_cast<double>(display.presents() - firstPresent) /
            static_cast<double>(session.framesRun() - firstStep);
    }
}

void BM_WindowMenuAtRest(benchmark::State& state) {
    measureWindow(state, kToMenu, nullptr);
}
BENCHMARK(BM_WindowMenuAtRest)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_WindowChapterPaused(benchmark::State& state) {
    measureWindow(state, kToPrologue, [] {
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        pushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    });
}
BENCHMARK(BM_WindowChapterPaused)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_WindowInTheBackground(benchmark::State& state) {
    measureWindow(state, kToMenu, [] { pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); });
}
BENCHMARK(BM_WindowInTheBackground)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The player walking forward through the graveyard, W held.
void BM_WindowChapterPlayed(benchmark::State& state) {
    measureWindow(state, kToPrologue, [] { pushKey(SDL_KEYDOWN, SDL_SCANCODE_W); });
}
BENCHMARK(BM_WindowChapterPlayed)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// What every step in the window costs before anything is drawn: gathering the paused prologue's
// frame to find it unchanged.
void BM_PausedFrameLookedAt(benchmark::State& state) {
    GameInWindow game(kToPrologue + "key tap Escape\nframes 30\n");
    const engine::SceneObject* panel = game.session.engine().find("/PauseCanvas/PausePanel");
    if (!game.ready() || !panel || !panel->activeInHierarchy()) {
        state.SkipWithError(game.ready() ? "the prologue is not paused" : game.error.c_str());
        return;
    }
    game.display.draw(game.session.engine());
    for (auto _ : state) {
        if (game.display.prepare(game.session.engine())) state.SkipWithError("the frame changed");
    }
}
BENCHMARK(BM_PausedFrameLookedAt)->Unit(benchmark::kMicrosecond);

}  // namespace
