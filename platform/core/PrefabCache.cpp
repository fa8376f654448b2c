/*
 * Keeps parsed prefab JSON in memory so that placing a prefab again need not read its file again.
 * parsed() takes the file's status, hands back the kept JSON while that status still vouches for
 * it, and otherwise reads, parses and stores it anew under the file's path string.
 */
#include "platform/core/PrefabCache.h"

#include <sys/stat.h>

#include <chrono>

#include "platform/core/Context.h"
#include "platform/core/SceneJson.h"

namespace engine {
namespace {

bool statusOf(const std::string& file, auto& status) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return false;
    status.size = static_cast<long long>(info.st_size);
    status.inode = static_cast<unsigned long long>(info.st_ino);
    status.device = static_cast<unsigned long long>(info.st_dev);
    status.changedSeconds = static_cast<long long>(info.st_ctim.tv_sec);
    status.changedNanoseconds = static_cast<long long>(info.st_ctim.tv_nsec);
    return true;
}

long long secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PrefabCache& PrefabCache::current() {
    return Context::current().service<PrefabCache>();
}

std::shared_ptr<const Json> PrefabCache::parsed(const std::filesystem::path& file) {
    const std::string key = file.string();
    FileStatus status;
    if (!statusOf(key, status)) {
        entries_.erase(key);
        return nullptr;
    }
    Entry& entry = entries_[key];
    if (entry.json && entry.statusTrusted && entry.status == status) return entry.json;
    entry.json.reset();
    entry.json = std::make_shared<const Json>(parseSceneJson(readSceneText(file), key));
    // The status taken before the read, so a write during the read shows up as a difference next
    // time.
    entry.status = status;
    // With 2 seconds set, a file changed at 100 and read at 102 is not trusted; read at 103 it is.
    entry.statusTrusted = status.changedSeconds + settledSeconds_ < secondsNow();
    return entry.json;
}

}  // namespace engine
