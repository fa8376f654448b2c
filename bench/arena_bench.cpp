#include <benchmark/benchmark.h>

#include "CircleWalk.h"

#include "combat/BramblePlayerHealth.h"
#include "platform/ai/EnemyAI.h"
#include "platform/core/Engine.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

// The test arena as the headless game plays it: its level, the player with all its behaviours
// and controls, two zombies and the level outcome, after its first second.
class Arena {
public:
    Arena() {
        if (!engine.loadSceneNow("Arena")) return;
        loaded = true;
        for (int frame = 0; frame < 60; ++frame)
            engine.tick(kFrame);
    }

    std::vector<EnemyAI*> zombies() const {
        std::vector<EnemyAI*> found;
        for (const char* path : {"/Zombie East", "/Zombie North"})
            found.push_back(engine.find(path)->getComponent<EnemyAI>());
        return found;
    }

    Engine engine;
    bool loaded = false;
};

// The player walks its circle (see CircleWalk.h) by the joystick and the look area. Idle: the
// zombies wait out of sight. Hunted: both have seen it and chase it round, striking when they reach
// it; its health is set beyond their blows, so the frame never becomes the paused one of the
// failure panel.
void BM_ArenaFrame(benchmark::State& state) {
    const bool hunted = state.range(0) != 0;
    Arena arena;
    if (!arena.loaded) {
        state.SkipWithError("the arena does not load");
        return;
    }
    if (hunted) {
        for (EnemyAI* zombie : arena.zombies())
            zombie->sightRange = 100.f;
        arena.engine.find("/Player")->getComponent<BramblePlayerHealth>()->CurrentHealth = 1e9f;
    }
    walkCircles(state, arena.engine);
    int chasing = 0;
    for (const EnemyAI* zombie : arena.zombies())
        chasing += zombie->state() != EnemyAI::State::Idle;
    state.counters["hunting"] = chasing;
}
BENCHMARK(BM_ArenaFrame)->ArgName("hunted")->Arg(0)->Arg(1);

}  // namespace
