#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/prefs/Prefs.h"
#include "tests/prefs/TempDir.h"

namespace engine {
namespace {

// About a hundred keys, as a store looks once the cross-promotion has counted its apps.
void fillLikeTheGame(Prefs& prefs) {
    prefs.setInt("LevelLocked", 3);
    prefs.setInt("MissionSelected", 2);
    prefs.setInt("MissionNo", 0);
    prefs.setInt("NewGame", 1);
    prefs.setInt("GameToShow", 4);
    prefs.setFloat("Music", 0.8f);
    prefs.setFloat("Sound", 0.6f);
    for (int i = 0; i < 93; ++i)
        prefs.setInt("com.example.promoted" + std::to_string(i), i % 2);
}

// The managers read their volume every frame from a store loaded at start-up.
class LoadedStore {
public:
    LoadedStore() {
        {
            Prefs first(file_);
            fillLikeTheGame(first);
        }
        prefs_ = std::make_unique<Prefs>(file_);
    }
    Prefs& prefs() { return *prefs_; }

private:
    testing::TempDir dir_;
    std::filesystem::path file_ = dir_ / Prefs::kFileName;
    std::unique_ptr<Prefs> prefs_;
};

void BM_PrefsReadFloat(benchmark::State& state) {
    LoadedStore store;
    const Prefs& prefs = store.prefs();
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.getFloat("Music", 1.f));
}
BENCHMARK(BM_PrefsReadFloat);

void BM_PrefsReadInt(benchmark::State& state) {
    LoadedStore store;
    const Prefs& prefs = store.prefs();
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.getInt("LevelLocked"));
}
BENCHMARK(BM_PrefsReadInt);

// The menu reads keys a fresh store never wrote.
void BM_PrefsReadMissingKey(benchmark::State& state) {
    LoadedStore store;
    const Prefs& prefs = store.prefs();
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.getFloat("NeverWritten", 1.f));
}
BENCHMARK(BM_PrefsReadMissingKey);

// A start opens the store once: it checks the file and reads every key. Real time, since the
// opening reads the disk.
void BM_PrefsOpen(benchmark::State& state) {
    testing::TempDir dir;
    const std::filesystem::path file = dir / Prefs::kFileName;
    {
        Prefs first(file);
        fillLikeTheGame(first);
    }
    for (auto _ : state) {
        Prefs opened(file);
        if (!opened.isSaving()) state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_PrefsOpen)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Ten changed keys written in one synced transaction. Real time, since the flush mostly waits
// for the disk.
void BM_PrefsFlushTenChanges(benchmark::State& state) {
    LoadedStore store;
    Prefs& prefs = store.prefs();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 10; ++i)
            prefs.setInt("com.example.promoted" + std::to_string(i), round);
        if (!prefs.flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_PrefsFlushTenChanges)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
