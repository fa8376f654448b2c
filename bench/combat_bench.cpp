#include <benchmark/benchmark.h>

#include "platform/ai/EnemyAI.h"
#include "platform/ai/PlayerHitReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.f / 60.f;

class Soak : public Behaviour, public PlayerHitReceiver {
public:
    int taken = 0;
    void receiveEnemyHit(int damage) override { taken += damage; }
};

// Open ground, a player and one zombie `distance` units from it, settled on the ground.
class Yard {
public:
    explicit Yard(float distance) {
        SceneObject& ground = engine.createObject("Ground");
        ground.transform().setLocalPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({400, 1, 400});
        player = &engine.createObject("Player");
        player->setTag("Player");
        player->transform().setLocalPosition({0, 1, 0});
        player->addComponent<CharacterController>().setRadius(0.4f);
        soak = &player->addComponent<Soak>();
        SceneObject& body = engine.createObject("Zombie");
        body.transform().setLocalPosition({0, 1.1f, distance});
        body.addComponent<CharacterController>().setRadius(0.4f);
        body.addComponent<Animator>();
        enemy = &body.addComponent<EnemyAI>();
        for (int frame = 0; frame < 30; ++frame)
            engine.tick(kFrame);
    }

    Engine engine;
    SceneObject* player;
    Soak* soak;
    EnemyAI* enemy;
};

// A zombie standing its ground `distance` units from the player: waiting for a player out of
// sight (40), or within reach, facing the player and striking at its interval (1.3).
void BM_EnemyStandingFrame(benchmark::State& state) {
    Yard yard(static_cast<float>(state.range(0)) / 10.f);
    for (auto _ : state)
        yard.enemy->think(kFrame);
    state.counters["attacking"] = yard.enemy->state() == EnemyAI::State::Attacking;
}
BENCHMARK(BM_EnemyStandingFrame)->ArgName("tenths")->Arg(400)->Arg(13);

// A zombie running after the player across open ground; the player keeps stepping back ahead of
// it, so every frame is a chase.
void BM_EnemyChaseFrame(benchmark::State& state) {
    Yard yard(10.f);
    float playerZ = 0.f;
    for (auto _ : state) {
        yard.enemy->think(kFrame);
        playerZ -= yard.enemy->runningSpeed * kFrame;
        yard.player->transform().setPosition({0, 1, playerZ});
        if (playerZ < -150.f) {
            playerZ = 150.f;
            yard.enemy->transform().setPosition({0, 1.1f, 160.f});
        }
        // As a frame's physics sync does: the zombie meets the player where it now stands, not
        // where it stood when the yard was made.
        Physics::syncTransforms();
    }
    state.counters["chasing"] = yard.enemy->state() == EnemyAI::State::Chasing;
}
BENCHMARK(BM_EnemyChaseFrame);

// For scale: the character controller's move alone, the zombie's running step across the same
// ground, which is nearly all of a chasing frame.
void BM_EnemyControllerMoveAlone(benchmark::State& state) {
    Yard yard(40.f);
    auto* controller = yard.enemy->getComponent<CharacterController>();
    int move = 0;
    for (auto _ : state) {
        const float way = (move++ / 60) % 2 == 0 ? 1.f : -1.f;
        controller->move({0, 0, way * yard.enemy->runningSpeed * kFrame});
    }
    state.counters["grounded"] = controller->isGrounded();
}
BENCHMARK(BM_EnemyControllerMoveAlone);

}  // namespace
