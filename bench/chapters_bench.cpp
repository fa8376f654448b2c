#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CircleWalk.h"

#include "combat/BramblePlayerHealth.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMostFramesToPlay = 60 * 40;  // the prologue's opening cut-scene and more

// The player of a chapter: in "MainGame" it appears with the prologue's play once the opening
// cut-scene is over; in "MainGame 1" each chapter has its own.
std::string playerPath(int chapter) {
    return chapter == 0 ? "/Chapters/Chapter 0/Player"
                        : "/Missions/Mission " + std::to_string(chapter) + "/Player";
}

// A chapter's scene as the game reaches it: the menu first (its survivors, the sound and the
// rating prompt, are there for the chapter), then the chapter's scene with "MissionSelected"
// naming it, played until its player stands in the level.
class Chapter {
public:
    explicit Chapter(int chapter) {
        if (!engine.loadSceneNow("MainMenu")) return;
        engine.tick(kFrame);
        Prefs::active().setInt("MissionSelected", chapter);
        if (!engine.loadSceneNow(chapter == 0 ? "MainGame" : "MainGame 1")) return;
        for (int frame = 0; frame < kMostFramesToPlay && !player; ++frame) {
            engine.tick(kFrame);
            SceneObject* found = engine.find(playerPath(chapter));
            if (found && found->activeInHierarchy()) player = found;
        }
    }

    Engine engine;
    SceneObject* player = nullptr;
};

// One frame of a chapter's scene with the player walking its circle (see CircleWalk.h) where
// the chapter starts: the level's colliders, lights and volumes, its enemies, the marker and
// the countdown where the chapter has them. The player's health is set beyond any blow, so the
// frame never becomes the paused one of the failure panel.
void BM_ChapterFrame(benchmark::State& state) {
    Chapter chapter(static_cast<int>(state.range(0)));
    if (!chapter.player) {
        state.SkipWithError("the chapter's player never appears");
        return;
    }
    if (auto* health = chapter.player->getComponent<BramblePlayerHealth>())
        health->CurrentHealth = 1e9f;
    walkCircles(state, chapter.engine);
}
BENCHMARK(BM_ChapterFrame)->ArgName("chapter")->DenseRange(0, 5);

}  // namespace

namespace {

using namespace engine;

// "MainGame 1" as the game reaches it from the menu, chapter 1 chosen: the menu's teardown, the
// scene's build and its first frame, in which the mission manager shows the chosen chapter. The
// menu is loaded again between runs, untimed. Warm: the engine has loaded the scene before, as
// a replay or the next chapter does. Cold: a fresh run each time, nothing read yet, as the
// first chapter of a start.
void loadChaptersScene(benchmark::State& state, Engine& engine) {
    state.PauseTiming();
    engine.loadSceneNow("MainMenu");
    engine.tick(kFrame);
    Prefs::active().setInt("MissionSelected", 1);
    state.ResumeTiming();
    if (!engine.loadSceneNow("MainGame 1")) state.SkipWithError("\"MainGame 1\" does not load");
    engine.tick(kFrame);
}

void BM_ChaptersSceneLoadAndFirstFrame(benchmark::State& state) {
    Engine engine;
    engine.loadSceneNow("MainGame 1");
    for (auto _ : state)
        loadChaptersScene(state, engine);
}
BENCHMARK(BM_ChaptersSceneLoadAndFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ChaptersSceneLoadAndFirstFrameCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        state.ResumeTiming();
        loadChaptersScene(state, *engine);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChaptersSceneLoadAndFirstFrameCold)->Unit(benchmark::kMillisecond);

}  // namespace
