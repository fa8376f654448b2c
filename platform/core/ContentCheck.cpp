#include "platform/core/ContentCheck.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"

namespace engine {
namespace {

std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Each file is built in an engine of its own, so no file sees another's objects.
template <class Build>
void check(const std::filesystem::path& contentDir, Build build,
           std::vector<std::string>& problems) {
    try {
        Engine engine{EngineConfig{contentDir}};
        build(engine);
    } catch (const SceneError& error) {
        problems.push_back(error.what());
    }
}

}  // namespace

std::vector<std::string> ContentCheck::problems(const std::filesystem::path& contentDir) {
    std::vector<std::string> problems;
    for (const auto& file : jsonFilesIn(contentDir / "scenes")) {
        check(
            contentDir, [&](Engine& engine) { SceneFile::build(file, engine); }, problems);
    }
    for (const auto& file : jsonFilesIn(contentDir / "prefabs")) {
        check(
            contentDir, [&](Engine& engine) { SceneFile::buildPrefab(file, engine); }, problems);
    }
    return problems;
}

}  // namespace engine
