#include "platform/core/ContentCheck.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"

namespace engine {
namespace {

struct CheckedFolder {
    std::string folder;
    std::string extension;
    ContentCheck::FileCheck check;
};

std::vector<CheckedFolder>& checkedFolders() {
    static std::vector<CheckedFolder> folders;
    return folders;
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder,
                                           std::string_view extension) {
    std::vector<std::filesystem::path> files;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
        if (entry.path().extension() == extension) files.push_back(entry.path());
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
    for (const auto& file : filesIn(contentDir / "scenes", ".json")) {
        check(
            contentDir, [&](Engine& engine) { SceneFile::build(file, engine); }, problems);
    }
    for (const auto& file : filesIn(contentDir / "prefabs", ".json")) {
        check(
            contentDir, [&](Engine& engine) { SceneFile::buildPrefab(file, engine); }, problems);
    }
    for (const CheckedFolder& checked : checkedFolders()) {
        for (const auto& file : filesIn(contentDir / checked.folder, checked.extension)) {
            std::string error;
            if (!checked.check(file, error)) problems.push_back(error);
        }
    }
    return problems;
}

void ContentCheck::addFolder(std::string folder, std::string extension, FileCheck check) {
    checkedFolders().push_back({std::move(folder), std::move(extension), std::move(check)});
}

}  // namespace engine
