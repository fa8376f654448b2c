// The whole game played headless as its tests play it: the six chapters in order from a fresh
// store, with the process restarted halfway. In an executable of its own, so the peak memory it
// reports is the run's and not that of other benchmarks.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "tests/prefs/TempDir.h"

namespace {

const std::filesystem::path kScripts =
    std::filesystem::path(GRAVELIGHT_SOURCE_DIR) / "tests" / "chapters" / "scenarios";

// The words of a script's "# launch:" line, which the test suite passes to the game too.
std::vector<std::string> launchWords(const std::filesystem::path& script) {
    std::ifstream in(script);
    std::string first;
    std::getline(in, first);
    const std::string prefix = "# launch:";
    std::vector<std::string> words;
    if (first.rfind(prefix, 0) != 0) return words;
    std::istringstream line(first.substr(prefix.size()));
    for (std::string word; line >> word;)
        words.push_back(word);
    return words;
}

// One run of the executable's whole path, from its arguments to its exit status.
int playScript(const std::filesystem::path& script, const std::filesystem::path& dataDir) {
    std::vector<std::string> args{"--headless", "--data-dir", dataDir.string(), "--script",
                                  script.string()};
    for (std::string& word : launchWords(script))
        args.push_back(std::move(word));
    engine::Context run;
    engine::Log::setStderr(false);
    std::ostringstream out;
    std::ostringstream err;
    return gravelight::launch(args, out, err);
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_SixChapterWalkthrough(benchmark::State& state) {
    for (auto _ : state) {
        engine::testing::TempDir dataDir;
        for (const char* name : {"full_run_first_run.scn", "full_run_second_run.scn"}) {
            const int status = playScript(kScripts / name, dataDir.path());
            if (status != 0) {
                state.SkipWithError((std::string(name) + " did not pass").c_str());
                return;
            }
        }
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_SixChapterWalkthrough)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
