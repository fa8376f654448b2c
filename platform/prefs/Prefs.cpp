#include "platform/prefs/Prefs.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Desktop.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// The store game code reaches through Prefs::active(): set by the app at start-up, else one
// with no file. Kept by the current context.
struct ActiveStore {
    Prefs* store = nullptr;
    std::unique_ptr<Prefs> withoutFile;
};

// Enough for any real device; the bound only keeps a broken file system from looping forever.
constexpr int kMaxMovedAsideFiles = 10000;

const char* const kInMemoryNote = "; running in memory, nothing will be saved";

std::string quoted(const std::filesystem::path& path) {
    return '"' + path.string() + '"';
}

// A store in write-ahead mode is its file, its log and the log's index. The log may hold the
// latest saved values, and beside another file it would be read as that file's: the three move
// together or not at all. The log goes first, so a move cut short never leaves the file's log
// beside a new file, which SQLite would delete as left over. A journal of the damaged file needs
// no moving: SQLite has already rolled it back or dropped it while reading the file.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm"};

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    return file.string() + suffix;
}

bool isFreeName(const std::filesystem::path& name) {
    std::error_code error;
    return std::filesystem::symlink_status(name, error).type() ==
           std::filesystem::file_type::not_found;
}

bool isFreeWithCompanions(const std::filesystem::path& name) {
    for (const char* suffix : kCompanionSuffixes) {
        if (!isFreeName(withSuffix(name, suffix))) return false;
    }
    return isFreeName(name);
}

// The first "<file>.corrupt-N" not taken, nor its log or index, so a file moved aside earlier is
// never overwritten. Empty when there is none.
std::filesystem::path freeMovedAsideName(const std::filesystem::path& file) {
    for (int n = 1; n <= kMaxMovedAsideFiles; ++n) {
        std::filesystem::path name = file.string() + ".corrupt-" + std::to_string(n);
        if (isFreeWithCompanions(name)) return name;
    }
    return {};
}

// The file, then its log and index where they exist, each with its new name.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> filesToMove(
    const std::filesystem::path& file, const std::filesystem::path& movedFile) {
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moves;
    for (const char* suffix : kCompanionSuffixes) {
        if (!isFreeName(withSuffix(file, suffix))) {
            moves.emplace_back(withSuffix(file, suffix), withSuffix(movedFile, suffix));
        }
    }
    moves.emplace_back(file, movedFile);
    return moves;
}

// Renames the damaged file with its log and index to a free name and returns it; empty, with
// `error` set, on failure, with what had moved already moved back.
std::filesystem::path moveAside(const std::filesystem::path& file, std::string& error) {
    std::filesystem::path movedFile = freeMovedAsideName(file);
    if (movedFile.empty()) {
        error = "no free name";
        return {};
    }
    const auto moves = filesToMove(file, movedFile);
    for (size_t i = 0; i < moves.size(); ++i) {
        std::error_code code;
        std::filesystem::rename(moves[i].first, moves[i].second, code);
        if (!code) continue;
        error = "cannot rename " + quoted(moves[i].first) + ": " + code.message();
        std::error_code ignored;
        while (i-- > 0)
            std::filesystem::rename(moves[i].second, moves[i].first, ignored);
        return {};
    }
    return movedFile;
}

}  // namespace

Prefs::Prefs() = default;

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
    open();
}

Prefs::~Prefs() {
    if (hasPendingChanges()) flushBeforeExit();
    Context* context = Context::currentOrNull();
    ActiveStore* active = context ? context->find<ActiveStore>() : nullptr;
    if (active && active->store == this) active->store = nullptr;
}

void Prefs::open() {
    std::error_code error;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        Log::error("cannot create the preferences folder " + quoted(file_.parent_path()) + ": " +
                   error.message() + kInMemoryNote);
        return;
    }
    switch (database_.open(file_, values_)) {
        case PrefsDatabase::Fault::None:
            return;
        case PrefsDatabase::Fault::Damaged:
            replaceDamagedFile(database_.error());
            return;
        case PrefsDatabase::Fault::Unreachable:
            // The file may hold good progress behind a lock or an I/O error, so it stays as it
            // is and nothing is written over it this run.
            Log::error("cannot open the preferences file " + quoted(file_) + ": " +
                       database_.error() + kInMemoryNote);
            return;
    }
}

void Prefs::replaceDamagedFile(const std::string& reason) {
    std::string damaged = "the preferences file " + quoted(file_) + " is damaged (" + reason + ")";
    std::string moveError;
    std::filesystem::path movedFile = moveAside(file_, moveError);
    if (movedFile.empty()) {
        Log::error(damaged + " and could not be moved aside: " + moveError + kInMemoryNote);
        return;
    }
    std::string moved = damaged + "; moved it to " + quoted(movedFile);
    if (database_.open(file_, values_) != PrefsDatabase::Fault::None) {
        Log::error(moved + " but cannot create a new one: " + database_.error() + kInMemoryNote);
        return;
    }
    Log::error(moved + " and started on defaults");
}

template <typename T>
const T* Prefs::find(std::string_view key) const {
    auto entry = values_.find(key);
    return entry == values_.end() ? nullptr : std::get_if<T>(&entry->second);
}

int Prefs::getInt(std::string_view key, int fallback) const {
    const int* value = find<int>(key);
    return value ? *value : fallback;
}

float Prefs::getFloat(std::string_view key, float fallback) const {
    const float* value = find<float>(key);
    return value ? *value : fallback;
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
    const std::string* value = find<std::string>(key);
    return value ? *value : std::string(fallback);
}

bool Prefs::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

PrefsType Prefs::typeOf(std::string_view key) const {
    auto entry = values_.find(key);
    return entry == values_.end() ? PrefsType::Missing
                                  : static_cast<PrefsType>(entry->second.index());
}

void Prefs::setInt(std::string_view key, int value) {
    set(key, value);
}

void Prefs::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::warning("ignored " + std::to_string(value) + " for the preference \"" +
                     std::string(key) + "\": expected a finite number");
        return;
    }
    set(key, value);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void Prefs::deleteKey(std::string_view key) {
    auto entry = values_.find(key);
    if (entry == values_.end()) return;
    values_.erase(entry);
    markChanged(key);
}

void Prefs::deleteAll() {
    values_.clear();
    changedKeys_.clear();
    wipeOnFlush_ = true;
}

void Prefs::set(std::string_view key, PrefsValue value) {
    auto entry = values_.find(key);
    if (entry != values_.end()) {
        entry->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    markChanged(key);
}

void Prefs::markChanged(std::string_view key) {
    if (!changedKeys_.contains(key)) changedKeys_.emplace(key);
}

bool Prefs::flush() {
    return writePending(false);
}

bool Prefs::flushBeforeExit() {
    return writePending(true);
}

bool Prefs::writePending(bool beforeExit) {
    if (!hasPendingChanges()) return true;
    if (!isSaving()) {
        // A store with no file has nothing to save; one whose file failed has saved nothing.
        if (!file_.empty()) return false;
        forgetPendingChanges();
        return true;
    }
    const bool written = beforeExit ? database_.writeLast(wipeOnFlush_, pendingChanges())
                                    : database_.write(wipeOnFlush_, pendingChanges());
    if (written) {
        forgetPendingChanges();
        lastFailure_.clear();
        return true;
    }
    std::string failed =
        "cannot save the preferences to " + quoted(file_) + ": " + database_.error();
    if (!beforeExit) {
        // A full disk stays full for many flushes: the log says so once, not at every pause.
        if (failed != lastFailure_) Log::error(failed + "; the changes stay pending");
        lastFailure_ = failed;
        return false;
    }
    // Nothing comes after this flush to retry. The store lets go of its file too: a flush of
    // later changes (a behaviour writing on its way out) would save them without these.
    Log::error(failed + "; the changes since the last save were not saved");
    database_.close();
    return false;
}

std::vector<PrefsDatabase::Change> Prefs::pendingChanges() const {
    std::vector<PrefsDatabase::Change> changes;
    changes.reserve(changedKeys_.size());
    for (const std::string& key : changedKeys_) {
        auto entry = values_.find(key);
        changes.push_back({&key, entry == values_.end() ? nullptr : &entry->second});
    }
    return changes;
}

void Prefs::forgetPendingChanges() {
    changedKeys_.clear();
    wipeOnFlush_ = false;
}

Prefs& Prefs::active() {
    ActiveStore& active = Context::current().service<ActiveStore>();
    if (active.store) return *active.store;
    if (!active.withoutFile) active.withoutFile = std::make_unique<Prefs>();
    return *active.withoutFile;
}

void Prefs::setActive(Prefs* store) {
    Context::current().service<ActiveStore>().store = store;
}

std::filesystem::path Prefs::defaultDataDir() {
    return desktop::userDataDir();
}

}  // namespace engine
