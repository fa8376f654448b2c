#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

using namespace engine;

// A frame of the mission test scene, one physics step of 20 ms, with the player standing where
// `z` puts it on the walk: every step the interacter's stay rule runs for each volume it is in,
// the countdown ticks, the crypt's marker follows the view and the player stands on the ground.
// Most of the frame is the physics' exact test of each trigger pair, two for each volume the
// player is in (its body and its interacter).
void missionFrame(benchmark::State& state, float z) {
    Engine engine;
    if (!engine.loadSceneNow("MissionTest")) {
        state.SkipWithError("the mission test scene does not load");
        return;
    }
    engine.tick(0.02);
    engine.find("/Player")->transform().setPosition({0.f, 1.f, z});
    for (int frame = 0; frame < 30; ++frame)
        engine.tick(0.02);
    if (!engine.find("/Player/Interacter/Canvas/InteractionButton")->activeInHierarchy()) {
        state.SkipWithError("the player is not standing in a volume that shows the button");
        return;
    }
    for (auto _ : state)
        engine.tick(0.02);
}

// In the store's volume.
void BM_MissionFrameInAVolume(benchmark::State& state) {
    missionFrame(state, 38.f);
}
BENCHMARK(BM_MissionFrameInAVolume);

// Where the well's volume overlaps the dead bodies'.
void BM_MissionFrameInTwoVolumes(benchmark::State& state) {
    missionFrame(state, 5.7f);
}
BENCHMARK(BM_MissionFrameInTwoVolumes);

}  // namespace
