#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CircleWalk.h"

#include "combat/BramblePlayerHealth.h"
#include "platform/ai/EnemyAI.h"
#include "platform/core/Engine.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;
// The arena's ground is this wide: its copies lie side by side on a grid of this pitch.
constexpr float kArenaPitch = 80.f;
// What a copy of the arena holds besides its two zombies.
constexpr const char* kLevel[] = {"/Ground", "/Wall", "/Step", "/Slope", "/Ceiling", "/Fence"};
constexpr const char* kZombies[] = {"/Zombie East", "/Zombie North"};
// A crowd stands in rings round the player, a body's width apart, from a little beyond a blow's
// reach; in the open part of the arena, clear of its ceiling and its step.
constexpr float kCrowdInnerRing = 2.f;
constexpr float kCrowdSpacing = 0.9f;
const glm::vec3 kCrowdCentre{15.f, 1.1f, -15.f};

// The grid cells nearest the arena's own, nearest first: where its copies go.
std::vector<std::pair<int, int>> nearestCells(int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))) + 1;
    std::vector<std::pair<int, int>> cells;
    for (int x = -side; x <= side; ++x)
        for (int z = -side; z <= side; ++z)
            cells.emplace_back(x, z);
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
        return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
    });
    cells.resize(static_cast<std::size_t>(count));
    return cells;
}

// Places round `centre`, ring after ring, as many as asked.
std::vector<glm::vec3> ringsRound(const glm::vec3& centre, int count) {
    std::vector<glm::vec3> places;
    for (float radius = kCrowdInnerRing; static_cast<int>(places.size()) < count;
         radius += kCrowdSpacing) {
        const int onRing = static_cast<int>(2.f * 3.14159265f * radius / kCrowdSpacing);
        for (int i = 0; i < onRing && static_cast<int>(places.size()) < count; ++i) {
            const float angle = 2.f * 3.14159265f * static_cast<float>(i) / onRing;
            places.push_back(centre + radius * glm::vec3(std::cos(angle), 0.f, std::sin(angle)));
        }
    }
    return places;
}

// The test arena as the headless game plays it, with `enemies` zombies that have all been
// provoked and hunt the player for good. Spread out: copies of the arena, its level and its two
// zombies, laid side by side round it, so the zombies come from far off over the copies' ground,
// walls and fences. Crowded: all of them stand in rings round the player in the open. The
// player's health is beyond their blows, so the frame never becomes the failure panel's.
class Crowd {
public:
    Crowd(int enemies, bool crowded) {
        if (!engine.loadSceneNow("Arena")) return;
        loaded = true;
        SceneObject& player = *engine.find("/Player");
        player.getComponent<BramblePlayerHealth>()->CurrentHealth = 1e9f;
        SceneObject& model = *engine.find(kZombies[0]);
        if (crowded) {
            player.transform().setPosition(kCrowdCentre);
            for (const glm::vec3& place : ringsRound(kCrowdCentre, enemies))
                addZombie(model, place);
            for (const char* path : kZombies)
                engine.destroy(*engine.find(path));
        } else {
            layCopies(enemies / 2);
            for (const char* path : kZombies) {
                if (enemies == 0)
                    engine.destroy(*engine.find(path));
                else
                    hunters.push_back(engine.find(path)->getComponent<EnemyAI>());
            }
        }
        for (EnemyAI* zombie : hunters)
            provoke(*zombie);
        // A second of frames: the hit the zombies took has worn off and they all run.
        for (int frame = 0; frame < 60; ++frame)
            engine.tick(kFrame);
    }

    int chasing() const {
        return static_cast<int>(std::count_if(hunters.begin(), hunters.end(), [](EnemyAI* zombie) {
            return zombie->state() == EnemyAI::State::Chasing;
        }));
    }

    Engine engine;
    bool loaded = false;
    std::vector<EnemyAI*> hunters;

private:
    // The arena itself stays in the nearest cell; each other cell gets a copy.
    void layCopies(int arenas) {
        const std::vector<std::pair<int, int>> cells = nearestCells(arenas);
        for (std::size_t cell = 1; cell < cells.size(); ++cell) {
            const glm::vec3 offset(static_cast<float>(cells[cell].first) * kArenaPitch, 0.f,
                                   static_cast<float>(cells[cell].second) * kArenaPitch);
            for (const char* path : kLevel)
                copy(*engine.find(path), offset);
            for (const char* path : kZombies)
                hunters.push_back(copy(*engine.find(path), offset).getComponent<EnemyAI>());
        }
    }

    SceneObject& copy(const SceneObject& original, const glm::vec3& offset) {
        SceneObject& made = engine.instantiate(original);
        made.transform().setPosition(original.transform().position() + offset);
        return made;
    }

    void addZombie(const SceneObject& model, const glm::vec3& place) {
        SceneObject& made = engine.instantiate(model);
        made.transform().setPosition(place);
        hunters.push_back(made.getComponent<EnemyAI>());
    }

    // A harmless hit, as from the player's gun: it hunts from now on, wherever the player is.
    static void provoke(EnemyAI& zombie) {
        zombie.sightRange = 1e5f;
        zombie.ApplyDamage(0.f, TargetKind::Player, nullptr, 0.f, false);
    }
};

// One frame of the whole game with the crowd hunting while the player walks its circle (see
// CircleWalk.h). Four seconds of frames, each run from a freshly made arena, so that spread out
// zombies are still on their way when it ends: every one of them is chasing all along. The frame
// with none is the arena's own cost.
void BM_CrowdFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    Crowd crowd(enemies, state.range(1) != 0);
    if (!crowd.loaded) {
        state.SkipWithError("the arena does not load");
        return;
    }
    walkCircles(state, crowd.engine);
    const int chasing = crowd.chasing();
    state.counters["enemies"] = enemies;
    state.counters["chasing"] = chasing;
    // The whole frame's time over the enemies chasing at its end, the arena's own cost with it.
    if (chasing > 0)
        state.counters["per chasing enemy"] = benchmark::Counter(
            chasing, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"enemies", "crowded"})
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({100, 1})
    ->Iterations(240)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
