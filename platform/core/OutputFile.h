#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Opening a named pipe to write waits for a reader, for ever if none comes, and the game would
// hang before its first frame. Held while an output file (the log, a screenshot, a recording)
// is opened, this refuses a pipe with no reader at once; a pipe with one, and every other file,
// opens as before. It keeps its own writer open until it goes, so a reader that is there sees
// no end of its input between the check and the real open.
class OutputFileGuard {
public:
    OutputFileGuard() = default;
    OutputFileGuard(const OutputFileGuard&) = delete;
    OutputFileGuard& operator=(const OutputFileGuard&) = delete;
    ~OutputFileGuard();

    // False for a pipe that no one reads, `reason` saying so; true for everything else, which
    // the real open then judges.
    bool check(const std::filesystem::path& file, std::string& reason);

private:
    int writer_ = -1;
};

}  // namespace engine
