#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/FieldCodec.h"

namespace engine {

// The parsed prefab files of one run, a service of its context: the chapters' scene places the
// same few dozen prefabs on every load, and parsing them is most of what reading it costs.
// A kept file is read again unless its status (size, inode, change time) is the one it had and
// that change time was well in the past when it was read: a file written within the clock's
// granularity of the read could change again without its status showing it. A file read again
// is parsed again only when its text differs, so an edit is always seen on the next load.
class PrefabCache {
public:
    static PrefabCache& current();

    // The JSON of the prefab file, shared with the cache; empty when there is no such file. A
    // SceneError as readSceneText and parseSceneJson give when it cannot be read or parsed
    // (nothing is kept then).
    std::shared_ptr<const Json> parsed(const std::filesystem::path& file);

private:
    struct FileStatus {
        long long size = -1;
        unsigned long long inode = 0;
        unsigned long long device = 0;
        long long changedSeconds = 0;
        long long changedNanoseconds = 0;
        bool operator==(const FileStatus&) const = default;
    };
    struct Entry {
        std::string text;
        std::shared_ptr<const Json> json;
        FileStatus status;
        bool statusTrusted = false;
    };
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
