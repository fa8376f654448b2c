#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace engine;

// A level's worth of colliders: ground, and 500 boxes, balls and capsules (gravestones, trees,
// crates, walls) scattered over 100 by 100 units, a tenth of them on the ignore-raycast layer and
// a tenth of them trigger volumes.
class Graveyard {
public:
    Graveyard() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-50.f, 50.f);
        std::uniform_real_distribution<float> size(0.3f, 3.f);
        SceneObject& ground = engine.createObject("Ground");
        ground.transform().setLocalPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({100, 1, 100});
        for (int i = 0; i < 499; ++i) {
            SceneObject& thing = engine.createObject("Thing " + std::to_string(i));
            thing.transform().setLocalPosition(
                {across(random), size(random) / 2.f, across(random)});
            thing.transform().setLocalEulerAngles({0, across(random) * 3.6f, 0});
            if (i % 10 == 3) thing.setLayer(Physics::kIgnoreRaycastLayer);
            switch (i % 3) {
                case 0: {
                    auto& box = thing.addComponent<BoxCollider>();
                    box.setSize({size(random), size(random), size(random)});
                    box.setTrigger(i % 10 == 5);
                    break;
                }
                case 1:
                    thing.addComponent<SphereCollider>().setRadius(size(random) / 2.f);
                    break;
                default:
                    thing.addComponent<CapsuleCollider>().setRadius(size(random) / 4.f);
                    break;
            }
        }
        // A second of frames, as a level has had by the time the player moves in it.
        for (int frame = 0; frame < 60; ++frame)
            engine.tick(1.0 / 60.0);
    }

    Engine engine;
};

// 1,000 shots from head height across the level, in every direction, 100 units long; each
// iteration is one ray.
void BM_RayThroughFiveHundredColliders(benchmark::State& state) {
    Graveyard level;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-45.f, 45.f);
    std::uniform_real_distribution<float> turn(-1.f, 1.f);
    struct Ray {
        glm::vec3 origin;
        glm::vec3 direction;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 1000; ++i)
        rays.push_back({{across(random), 1.6f, across(random)},
                        {turn(random), turn(random) * 0.2f - 0.05f, turn(random)}});
    std::size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& ray = rays[next];
        next = (next + 1) % rays.size();
        RaycastHit hit;
        hits +=
            Physics::raycast(ray.origin, ray.direction, 100.f, Physics::kDefaultRaycastLayers, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayThroughFiveHundredColliders);

// One move of the player walking on the level's ground at walking speed with gravity pressing
// down, as every frame of play asks; it walks to and fro so it stays in the open.
void BM_ControllerMove(benchmark::State& state) {
    Graveyard level;
    SceneObject& player = level.engine.createObject("Player");
    player.transform().setLocalPosition({0.5f, 1.1f, 0.5f});
    auto& controller = player.addComponent<CharacterController>();
    controller.setRadius(0.4f);
    for (int i = 0; i < 30; ++i)
        controller.move({0, -0.1f, 0});
    int move = 0;
    for (auto _ : state) {
        const float way = (move++ / 30) % 2 == 0 ? 1.f : -1.f;
        benchmark::DoNotOptimize(controller.move({way * 0.05f, -0.2f, 0.02f * way}));
    }
    state.counters["grounded"] = controller.isGrounded() ? 1 : 0;
}
BENCHMARK(BM_ControllerMove);

// The dearest move: walking diagonally into a wall too high to step onto, so the move slides
// along it and then tries, and fails, to climb it.
void BM_ControllerMoveIntoWall(benchmark::State& state) {
    Graveyard level;
    SceneObject& wall = level.engine.createObject("Wall");
    wall.transform().setLocalPosition({2.f, 1.5f, 0.5f});
    wall.addComponent<BoxCollider>().setSize({0.2f, 3, 6});
    SceneObject& player = level.engine.createObject("Player");
    player.transform().setLocalPosition({0.5f, 1.1f, 0.5f});
    auto& controller = player.addComponent<CharacterController>();
    controller.setRadius(0.4f);
    for (int i = 0; i < 60; ++i)
        controller.move({0.05f, -0.1f, 0});
    int move = 0;
    for (auto _ : state) {
        const float way = (move++ / 30) % 2 == 0 ? 1.f : -1.f;
        benchmark::DoNotOptimize(controller.move({0.05f, -0.2f, 0.02f * way}));
    }
    state.counters["against the wall"] =
        (controller.collisionFlags() & CharacterController::kSides) ? 1 : 0;
}
BENCHMARK(BM_ControllerMoveIntoWall);

// One fixed step of the physics world with the level loaded and nothing moving but the player:
// the colliders are synced and the trigger volumes checked.
void BM_FixedStepOfTheWorld(benchmark::State& state) {
    Graveyard level;
    for (auto _ : state)
        level.engine.tick(Clock::fixedStep);
}
BENCHMARK(BM_FixedStepOfTheWorld);

}  // namespace
