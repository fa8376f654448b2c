#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One stored preference: the type it was written with is part of the value.
using PrefsValue = std::variant<int, float, std::string>;

// Hashes std::string and std::string_view alike, so a lookup by string_view allocates nothing.
struct PrefsKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using PrefsValues = std::unordered_map<std::string, PrefsValue, PrefsKeyHash, std::equal_to<>>;
using PrefsKeys = std::unordered_set<std::string, PrefsKeyHash, std::equal_to<>>;

// The SQLite file behind a preferences store: one table of typed key/value rows. Keys and values
// only ever reach SQLite as bound parameters, so any text is a valid key.
class PrefsDatabase {
public:
    // Why a file could not be opened decides what the store does with it: a damaged file is
    // moved aside and replaced, an unreachable one (locked, no access, I/O error) is left alone.
    enum class Fault { None, Damaged, Unreachable };

    // One pending change: the key's new value, or no value when the key was deleted.
    struct Change {
        const std::string* key;
        const PrefsValue* value;
    };

    PrefsDatabase();
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Opens or creates the file, checks it and reads every row into `values`. On a fault the
    // database stays closed and `error()` says why.
    Fault open(const std::filesystem::path& file, PrefsValues& values);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Writes every change in one transaction, after clearing the table when `wipeFirst`. On
    // failure the transaction is rolled back, the file keeps what it had and `error()` says why.
    bool write(bool wipeFirst, std::span<const Change> changes);
    // The same, for the last write before the process ends: it waits up to 2 s for a lock that
    // another process holds, where write() gives up at once.
    bool writeLast(bool wipeFirst, std::span<const Change> changes);

    const std::string& error() const { return error_; }

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    Fault check();
    Fault checkWholePages();
    Fault useWriteAheadLog();
    void closeAsFound();
    Fault createTableIfEmpty();
    Fault isEmpty(bool& empty);
    Fault checkLayout();
    Fault prepareWrites();
    Fault readRows(PrefsValues& values);
    Fault fault(int code);
    bool exec(const char* sql);
    void rollBackIfOpen();
    bool writeChanges(std::span<const Change> changes);
    bool writeChange(const Change& change);
    bool runOnce(sqlite3_stmt* statement);
    Statement prepare(const char* sql);

    sqlite3* db_ = nullptr;
    Statement upsert_;
    Statement erase_;
    std::string error_;
};

}  // namespace engine
