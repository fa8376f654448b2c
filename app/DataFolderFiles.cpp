#include "app/DataFolderFiles.h"

#include <system_error>

#include "platform/prefs/DataDirLock.h"
#include "platform/prefs/Prefs.h"

namespace gravelight {
namespace {

// `path` as the system reaches it: absolute, its links followed as far as they lead.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::path full =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored);
    return full.filename().empty() ? full.parent_path() : full;
}

// What of the game's own in the data folder `file` is, or empty: the store, its journal, log and
// index and the copies of a damaged store moved aside (all named after the store), and the lock.
// Names not taken yet count too: the store or the lock may take them later in the run.
std::string gameFileAt(const std::filesystem::path& file, const std::filesystem::path& dataDir) {
    const std::filesystem::path store = dataDir / engine::Prefs::kFileName;
    std::error_code ignored;
    if (std::filesystem::equivalent(file, store, ignored)) return store.string();
    const std::filesystem::path target = resolved(file);
    if (target.parent_path() != resolved(dataDir)) return {};
    const std::string name = target.filename().string();
    if (name.starts_with(engine::Prefs::kFileName) || name == engine::DataDirLock::kFileName)
        return (dataDir / name).string();
    return {};
}

}  // namespace

bool checkOutputFile(const std::string& option, const std::filesystem::path& file,
                     const std::filesystem::path& dataDir, std::string& error) {
    if (file.empty()) return true;
    const std::string gameFile = gameFileAt(file, dataDir);
    if (gameFile.empty()) return true;
    const bool isLock =
        std::filesystem::path(gameFile).filename() == engine::DataDirLock::kFileName;
    error = option + " " + file.string() + " is " +
            (isLock ? "the data folder's lock file " : "the preferences store's file ") + gameFile +
            "; name another file";
    return false;
}

}  // namespace gravelight
