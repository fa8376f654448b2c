#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PrefsDatabase.h"

namespace engine {

// What a key holds: the type it was last written with, or Missing for a key never written (or
// deleted). Follows the order of PrefsValue's alternatives.
enum class PrefsType { Int, Float, String, Missing };

// The game's persistent key/value store: progress, volumes and the cross-promotion counters.
//
// Every value is held in memory, so a read is a hash lookup that allocates nothing and can run
// every frame. Writes and deletions are seen by reads at once but stay pending until flush(),
// which writes all of them to the SQLite file in one transaction, appended to its write-ahead log
// and synced; a value that flush() returned true for survives the process being killed at any
// moment afterwards. Values are typed: typeOf()
// tells a key's type, and reading a key with the getter of another type (an int key with
// getFloat, say) returns the fallback.
//
// A store that cannot use its file never loses what is already saved: a damaged file, or one
// whose table would not give values back as written, is moved aside with its log and the log's
// index (never deleted) and the
// store starts on defaults with a fresh file; a file it cannot reach at all is left alone and the
// store runs in memory for the rest of the run. Two stores may share a file, but two games on
// one data folder would overwrite each other's progress: DataDirLock keeps them apart.
//
// Main loop only, like every caller of it.
class Prefs {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // A store with no file: nothing is saved and flush() always succeeds. For tests and for
    // game code running before the app has set the active store.
    Prefs();
    // Opens or creates the store at `file`, creating its folder if needed.
    explicit Prefs(std::filesystem::path file);
    // Flushes what is still pending as flushBeforeExit() does, so a normal quit keeps the last
    // changes.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    bool hasKey(std::string_view key) const;
    // So a caller that shows or checks any key asks instead of guessing from the getters.
    PrefsType typeOf(std::string_view key) const;

    void setInt(std::string_view key, int value);
    // NaN and the infinities are refused (the key keeps its value, a warning names it): no
    // progress value or volume is ever one, and the file cannot store NaN, so the value read now
    // would differ from the one read after a restart.
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes every pending change. On failure the error is logged (once while the same error
    // repeats), the file keeps what it had, the changes stay pending for the next flush and the
    // result is false. A store whose file
    // could not be used returns false while it has changes, since nothing of them is saved.
    bool flush();
    // The flush when the process is about to end, at quit: there is no next flush to retry, so
    // it waits up to 2 s for a lock another process holds. When it still fails, the error says
    // the changes were not saved and the store writes nothing more this run.
    bool flushBeforeExit();
    bool hasPendingChanges() const { return wipeOnFlush_ || !changedKeys_.empty(); }

    // The file behind the store; empty for a store with no file.
    const std::filesystem::path& file() const { return file_; }
    // False for a store with no file and for one running in memory after its file failed.
    bool isSaving() const { return database_.isOpen(); }

    // The store game code reads and writes, kept by the current context; the app sets it at
    // start-up. Until then, and after setActive(nullptr) or the active store's destruction, it is
    // a store with no file.
    static Prefs& active();
    static void setActive(Prefs* store);

    // The platform's folder for the player's data (desktop::userDataDir on a desktop); empty
    // when the platform knows none.
    static std::filesystem::path defaultDataDir();

private:
    void open();
    void replaceDamagedFile(const std::string& reason);
    void set(std::string_view key, PrefsValue value);
    void markChanged(std::string_view key);
    std::vector<PrefsDatabase::Change> pendingChanges() const;
    void forgetPendingChanges();
    bool writePending(bool beforeExit);
    template <typename T>
    const T* find(std::string_view key) const;

    std::filesystem::path file_;
    PrefsDatabase database_;
    PrefsValues values_;
    // Keys set or deleted since the last successful flush; their current state is in values_.
    PrefsKeys changedKeys_;
    // deleteAll() ran since the last successful flush: the flush clears the file first.
    bool wipeOnFlush_ = false;
    // What the last flush logged when it failed; empty once a flush succeeds.
    std::string lastFailure_;
};

}  // namespace engine
