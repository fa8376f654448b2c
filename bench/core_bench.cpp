#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneFormat.h"

namespace {

using namespace engine;

class Ticker : public Behaviour {
public:
    int ticks = 0;
    void update() override { ++ticks; }
};

class Counted : public Behaviour {
public:
    int value = 0;
    std::string label;
    Ref<SceneObject> link;
    static void reflect(Reflector<Counted>& r) {
        r.field("value", &Counted::value)
            .field("label", &Counted::label)
            .field("link", &Counted::link);
    }
};
REGISTER_BEHAVIOUR(Counted);

// One frame of 1,000 behaviours that each define an every-frame hook.
void BM_FrameOfThousandBehaviours(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 100; ++i) {
        SceneObject& parent = engine.createObject("Group " + std::to_string(i));
        for (int j = 0; j < 10; ++j)
            engine.createObject("Ticker", &parent).addComponent<Ticker>();
    }
    engine.tick(0.0);
    for (auto _ : state)
        engine.tick(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["ns_per_hook"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOfThousandBehaviours);

std::string sceneOf500Objects() {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 50; ++i) {
        if (i) text += ",";
        text += R"({"name": "Group)" + std::to_string(i) +
                R"(", "transform": {"position": [1, 2, 3]}, "children": [)";
        for (int j = 0; j < 9; ++j) {
            if (j) text += ",";
            text +=
                R"({"name": "Item)" + std::to_string(j) +
                R"(", "components": [{"type": "Counted", "value": 3, "label": "x", "link": "/Group0"}]})";
        }
        text += "]}";
    }
    return text + "]}";
}

// Reading, validating and building a scene file of 500 objects (dormant, as a load does first).
void BM_BuildFiveHundredObjectScene(benchmark::State& state) {
    Engine engine;
    const std::string text = sceneOf500Objects();
    for (auto _ : state) {
        auto roots = SceneFile::buildFromText(text, "bench.json", engine);
        benchmark::DoNotOptimize(roots.data());
    }
}
BENCHMARK(BM_BuildFiveHundredObjectScene)->Unit(benchmark::kMillisecond);

// A whole load from disk: read, validate, build, replace the previous scene, wake the objects.
void BM_LoadFiveHundredObjectSceneFile(benchmark::State& state) {
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / "gravelight-bench-content";
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "Big.json") << sceneOf500Objects();
    Engine engine{EngineConfig{content}};
    for (auto _ : state) {
        if (!engine.loadSceneNow("Big")) state.SkipWithError("load failed");
    }
    std::filesystem::remove_all(content);
}
BENCHMARK(BM_LoadFiveHundredObjectSceneFile)->Unit(benchmark::kMillisecond);

// Writing the same scene in the canonical form (a load, then each setting read back and written).
void BM_FormatFiveHundredObjectScene(benchmark::State& state) {
    Engine engine;
    const std::string text = sceneOf500Objects();
    for (auto _ : state) {
        std::string formatted = SceneFormat::formatText(text, "bench.json", engine);
        benchmark::DoNotOptimize(formatted.data());
    }
}
BENCHMARK(BM_FormatFiveHundredObjectScene)->Unit(benchmark::kMillisecond);

// The check of every shipped scene and prefab that runs before the first scene of each start.
void BM_CheckShippedContent(benchmark::State& state) {
    for (auto _ : state) {
        auto problems = ContentCheck::problems(GRAVELIGHT_CONTENT_DIR);
        if (!problems.empty()) state.SkipWithError(problems.front().c_str());
    }
}
BENCHMARK(BM_CheckShippedContent)->Unit(benchmark::kMillisecond);

// The same check at every start after a clean one: the content's version (a hash of every file
// the check reads) found in the record the clean one wrote, and nothing built.
void BM_CheckShippedContentCheckedBefore(benchmark::State& state) {
    const std::filesystem::path record =
        std::filesystem::temp_directory_path() / "gravelight-bench-content-checked";
    ContentCheck::problemsOfNewContent(GRAVELIGHT_CONTENT_DIR, record);
    for (auto _ : state) {
        auto problems = ContentCheck::problemsOfNewContent(GRAVELIGHT_CONTENT_DIR, record);
        if (!problems.empty()) state.SkipWithError(problems.front().c_str());
    }
    std::filesystem::remove(record);
}
BENCHMARK(BM_CheckShippedContentCheckedBefore)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A scene file of `count` plain root objects.
std::string sceneOfRoots(int count) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
        if (i) text += ",";
        text += R"({"name": "Root)" + std::to_string(i) + R"("})";
    }
    return text + "]}";
}

// Loading a scene of 100,000 roots, then unloading it for an empty one: both linear in the
// number of objects, so a huge level costs in proportion to its size.
void BM_LoadAndUnloadHundredThousandRoots(benchmark::State& state) {
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / "gravelight-bench-roots";
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "Roots.json") << sceneOfRoots(100000);
    std::ofstream(content / "scenes" / "Empty.json") << R"({"objects": []})";
    Engine engine{EngineConfig{content}};
    for (auto _ : state) {
        if (!engine.loadSceneNow("Roots") || !engine.loadSceneNow("Empty"))
            state.SkipWithError("load failed");
        engine.tick(0.0);  // frees the unloaded objects
    }
    std::filesystem::remove_all(content);
}
BENCHMARK(BM_LoadAndUnloadHundredThousandRoots)->Unit(benchmark::kMillisecond);

}  // namespace
