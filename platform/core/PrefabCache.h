#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/FieldCodec.h"

namespace engine {

// The parsed prefab files of one run, a service of its context: the chapters' scene places the
// same few dozen prefabs on every load, and parsing them is most of what reading it costs.
// A kept file is read and parsed again unless its status (size, inode, change time) is the one
// it had and that change time was well in the past when it was read: a file written within the
// clock's granularity of the read could change again without its status showing it. So an
// edit is always seen on the next load, and a file just written is simply read each time.
class PrefabCache {
public:
    static PrefabCache& current();

    // The JSON of the prefab file, shared with the cache; empty when there is no such file. A
    // SceneError as readSceneText and parseSceneJson give when it cannot be read or parsed
    // (nothing is kept then).
    std::shared_ptr<const Json> parsed(const std::filesystem::path& file);

    // How long ago a file must have changed for its status alone to vouch for it; far beyond any
    // file system's timestamp granularity unless set.
    void setSettledAge(long long seconds) { settledSeconds_ = seconds; }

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
        std::shared_ptr<const Json> json;
        FileStatus status;
        bool statusTrusted = false;
    };
    std::unordered_map<std::string, Entry> entries_;
    long long settledSeconds_ = 2;
};

}  // namespace engine
