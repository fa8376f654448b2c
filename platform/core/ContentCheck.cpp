#include "platform/core/ContentCheck.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "platform/core/BuildId.h"
#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/Hash.h"
#include "platform/core/SceneFile.h"

namespace engine {
namespace {

// Far above any scene, picture or sound the game ships; a file larger is left to the check.
constexpr std::size_t kLargestHashedFile = std::size_t{64} << 20;
constexpr std::string_view kRecordHeading = "gravelight content checked clean: ";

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

// Every file the check reads, folder by folder, in the order it reads them.
std::vector<std::filesystem::path> checkedFiles(const std::filesystem::path& contentDir) {
    std::vector<std::filesystem::path> files = filesIn(contentDir / "scenes", ".json");
    const auto append = [&files](std::vector<std::filesystem::path> more) {
        files.insert(files.end(), more.begin(), more.end());
    };
    append(filesIn(contentDir / "prefabs", ".json"));
    for (const CheckedFolder& checked : checkedFolders())
        append(filesIn(contentDir / checked.folder, checked.extension));
    return files;
}

std::string recordedVersion(const std::filesystem::path& record) {
    std::string text;
    std::string reason;
    if (readRegularFile(record, 4096, text, reason) != FileFault::None) return {};
    if (!text.starts_with(kRecordHeading) || !text.ends_with('\n')) return {};
    return text.substr(kRecordHeading.size(), text.size() - kRecordHeading.size() - 1);
}

// Written whole or not at all: a copy beside it, then renamed over it. A record that cannot be
// written costs the next start a whole check, nothing more, so it goes unreported.
void writeRecord(const std::filesystem::path& record, const std::string& version) {
    std::filesystem::path written = record;
    written += ".new";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        if (!(out << kRecordHeading << version << '\n') || !out.flush()) return;
    }
    std::error_code ignored;
    std::filesystem::rename(written, record, ignored);
    if (ignored) std::filesystem::remove(written, ignored);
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

namespace {

// A file's bytes into the hash through one small buffer, piece by piece: every start reads the
// whole content (its sounds, textures and models too), and a buffer the size of the largest file
// would cost more in fresh pages than the reading itself. False when the file is not a regular
// one, is too large, or cannot be read.
bool hashFile(const std::filesystem::path& file, Hash& hash, std::vector<char>& piece) {
    std::string reason;
    if (checkRegularFile(file, reason) != FileFault::None) return false;
    std::ifstream in;
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(file, std::ios::binary);
    if (!in) return false;
    std::size_t total = 0;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        total += got;
        if (total > kLargestHashedFile) return false;
        hash.add(piece.data(), got);
    }
    return !in.bad();
}

}  // namespace

std::string ContentCheck::version(const std::filesystem::path& contentDir) {
    const std::string build = programBuildId();
    if (build.empty()) return {};
    Hash hash;
    std::vector<char> piece(64 * 1024);
    for (const std::filesystem::path& file : checkedFiles(contentDir)) {
        hash.add(file.lexically_relative(contentDir).generic_string());
        if (!hashFile(file, hash, piece)) return {};
    }
    return hash.hex() + " " + build;
}

std::vector<std::string> ContentCheck::problemsOfNewContent(const std::filesystem::path& contentDir,
                                                            const std::filesystem::path& record) {
    // Taken before the check: a file changed while it runs leaves a record of the content as
    // it was, which the next start finds stale.
    const std::string current = version(contentDir);
    if (!current.empty() && recordedVersion(record) == current) return {};
    std::vector<std::string> found = problems(contentDir);
    if (found.empty() && !current.empty()) writeRecord(record, current);
    return found;
}

void ContentCheck::addFolder(std::string folder, std::string extension, FileCheck check) {
    checkedFolders().push_back({std::move(folder), std::move(extension), std::move(check)});
}

}  // namespace engine
