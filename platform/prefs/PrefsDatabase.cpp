#include "platform/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

// Opening runs once at start-up, where waiting out a short lock held by another process beats a
// whole run without saving. A flush on the main loop never waits: a failed flush keeps its
// changes pending and the next one retries. The last flush before the process ends has no next
// one, so it waits longer.
constexpr int kOpenBusyTimeoutMs = 1000;
constexpr int kWriteBusyTimeoutMs = 0;
constexpr int kLastWriteBusyTimeoutMs = 2000;

// A write-ahead log no longer than its header holds no pages.
constexpr sqlite3_int64 kLogHeaderBytes = 32;

// The value column has no declared type, so SQLite keeps each value's own type (integer, real
// or text) exactly as it was bound.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// A real the store can hold as a float: finite and within float range. Anything else was not
// written by the game, which refuses non-finite floats.
bool isStorableFloat(double number) {
    return std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max();
}

// Rows of another type or out of range were not written by the game; they are left out.
bool readValue(sqlite3_stmt* statement, int column, PrefsValue& value) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 number = sqlite3_column_int64(statement, column);
            if (number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max()) {
                return false;
            }
            value = static_cast<int>(number);
            return true;
        }
        case SQLITE_FLOAT: {
            double number = sqlite3_column_double(statement, column);
            if (!isStorableFloat(number)) return false;
            value = static_cast<float>(number);
            return true;
        }
        case SQLITE_TEXT:
            value = columnText(statement, column);
            return true;
        default:
            return false;
    }
}

// Whether a column of this declared type keeps each value's own type: only one without a type
// (or a BLOB one) does, by SQLite's rules of column affinity.
bool keepsEveryType(std::string type) {
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* converting : {"INT", "CHAR", "CLOB", "TEXT"}) {
        if (type.find(converting) != std::string::npos) return false;
    }
    return type.empty() || type.find("BLOB") != std::string::npos;
}

// What is wrong with one column of the table for the store's writes; empty when nothing is.
std::string columnProblem(const std::string& name, const std::string& type, bool mustBeFilled) {
    if (name == "value" && !keepsEveryType(type)) {
        return "its value column has the type " + type + ", expected none";
    }
    if (name != "key" && name != "value" && mustBeFilled) {
        return "its column " + name + " must be filled, and the store writes only key and value";
    }
    return {};
}

// The size of the database file (`which` SQLITE_FCNTL_FILE_POINTER) or of its log or journal
// (SQLITE_FCNTL_JOURNAL_POINTER) as the connection has it open, whatever has since happened to
// its name; 0 for a log or journal it has not opened.
int openFileSize(sqlite3* db, int which, sqlite3_int64& size) {
    sqlite3_file* handle = nullptr;
    int code = sqlite3_file_control(db, "main", which, &handle);
    if (code != SQLITE_OK) return code;
    size = 0;
    if (!handle || !handle->pMethods) return SQLITE_OK;
    return handle->pMethods->xFileSize(handle, &size);
}

int bindValue(sqlite3_stmt* statement, int index, const PrefsValue& value) {
    if (const int* number = std::get_if<int>(&value)) {
        return sqlite3_bind_int(statement, index, *number);
    }
    if (const float* number = std::get_if<float>(&value)) {
        return sqlite3_bind_double(statement, index, static_cast<double>(*number));
    }
    const std::string& text = std::get<std::string>(value);
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

int bindKey(sqlite3_stmt* statement, const std::string& key) {
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

void PrefsDatabase::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PrefsDatabase::PrefsDatabase() = default;

PrefsDatabase::~PrefsDatabase() {
    close();
}

void PrefsDatabase::close() {
    upsert_.reset();
    erase_.reset();
    sqlite3_close(db_);
    db_ = nullptr;
}

PrefsDatabase::Fault PrefsDatabase::open(const std::filesystem::path& file, PrefsValues& values) {
    close();
    int code =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // Nothing of the file was read yet, so nothing says it is damaged.
        error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        close();
        return Fault::Unreachable;
    }
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    // Every step up to the reading only reads the file (but for creating the table in an empty
    // one), so a file found damaged is moved aside exactly as it was found.
    Fault result = check();
    if (result == Fault::None) result = createTableIfEmpty();
    if (result == Fault::None) result = checkLayout();
    if (result == Fault::None) result = prepareWrites();
    if (result == Fault::None) result = readRows(values);
    if (result == Fault::None) result = useWriteAheadLog();
    if (result != Fault::None) {
        closeAsFound();
        return result;
    }
    sqlite3_busy_timeout(db_, kWriteBusyTimeoutMs);
    return Fault::None;
}

// Closing the last connection to a file in write-ahead mode copies the log into the file and
// deletes the log. A file that failed to open keeps both as they are, for whoever looks at them.
void PrefsDatabase::closeAsFound() {
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
}

PrefsDatabase::Fault PrefsDatabase::check() {
    // FULL syncs the journal or the log, and the file, on every commit, so a flush that returned
    // true survives the process being killed, and the device losing power, right after.
    if (!exec("PRAGMA synchronous = FULL")) return fault(sqlite3_errcode(db_));
    Statement statement = prepare("PRAGMA quick_check(1)");
    if (!statement) return fault(sqlite3_errcode(db_));
    int code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW) return fault(code);
    std::string verdict = columnText(statement.get(), 0);
    // Asked while the check's statement still holds its read: the read has rolled back whatever
    // a game killed mid-write left in a journal, and until it ends no other writer may change
    // the file's length.
    if (verdict == "ok") return checkWholePages();
    // The verdict spans lines; the log gets it as one.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    error_ = "integrity check failed: " + verdict;
    return Fault::Damaged;
}

// SQLite reads a last page cut short as if its missing end were zeros, and the check above
// passes over them: a file cut short by a copy or a failing disk would open with the values held
// there turned to zeros. SQLite only ever writes whole pages, so a file that does not end on a
// page's end has lost bytes. But for a log that holds pages: a checkpoint that a full disk cut
// short leaves part of a page at the file's end, and the log keeps that page whole, so SQLite
// reads it from there and the next checkpoint writes it again.
PrefsDatabase::Fault PrefsDatabase::checkWholePages() {
    sqlite3_int64 size = 0;
    sqlite3_int64 logSize = 0;
    int code = openFileSize(db_, SQLITE_FCNTL_FILE_POINTER, size);
    if (code == SQLITE_OK) code = openFileSize(db_, SQLITE_FCNTL_JOURNAL_POINTER, logSize);
    if (code != SQLITE_OK) {
        error_ = std::string("cannot read the file's size: ") + sqlite3_errstr(code);
        return Fault::Unreachable;
    }
    Statement pageSize = prepare("PRAGMA page_size");
    if (!pageSize) return fault(sqlite3_errcode(db_));
    code = sqlite3_step(pageSize.get());
    if (code != SQLITE_ROW) return fault(code);
    const sqlite3_int64 page = sqlite3_column_int64(pageSize.get(), 0);
    if (page <= 0 || size % page == 0 || logSize > kLogHeaderBytes) return Fault::None;
    error_ = "the file is cut short: " + std::to_string(size) + " bytes, not a whole number of " +
             std::to_string(page) + "-byte pages";
    return Fault::Damaged;
}

// A commit appends the changes to the write-ahead log and syncs it once, where a rollback journal
// syncs the journal, then the file, then deletes the journal: as safe, and several times
// faster. The mode is kept in the file, so this changes it once, on a file already checked and
// read. A file opened read-only cannot change its mode, nor one another connection is reading
// from its journal at this moment: it stays on its journal, which is as safe, for this run.
PrefsDatabase::Fault PrefsDatabase::useWriteAheadLog() {
    Statement mode = prepare("PRAGMA journal_mode = WAL");
    if (!mode) return fault(sqlite3_errcode(db_));
    int code = sqlite3_step(mode.get());
    if (code == SQLITE_ROW || code == SQLITE_READONLY || code == SQLITE_BUSY) return Fault::None;
    return fault(code);
}

// Two games starting on an empty folder at the same moment must not both read "no table" and
// then both create it: each would hold its read lock while asking for the write lock, and SQLite
// ends that deadlock by failing one of them at once, which then plays unsaved. So the creation
// takes the write lock first and looks again, and the second game waits for the first and then
// finds the table. A file that has tables is only read here, so a read-only one still opens.
PrefsDatabase::Fault PrefsDatabase::createTableIfEmpty() {
    bool empty = false;
    Fault result = isEmpty(empty);
    if (result != Fault::None || !empty) return result;
    if (!exec("BEGIN IMMEDIATE")) return fault(sqlite3_errcode(db_));
    result = isEmpty(empty);
    if (result == Fault::None && empty && !exec(kCreateTable)) result = fault(sqlite3_errcode(db_));
    if (result == Fault::None && !exec("COMMIT")) result = fault(sqlite3_errcode(db_));
    if (result != Fault::None) rollBackIfOpen();
    return result;
}

// The count's statement ends before anything else runs, so it holds no read lock past it.
PrefsDatabase::Fault PrefsDatabase::isEmpty(bool& empty) {
    Statement count = prepare("SELECT count(*) FROM sqlite_master");
    if (!count) return fault(sqlite3_errcode(db_));
    int code = sqlite3_step(count.get());
    if (code != SQLITE_ROW) return fault(code);
    empty = sqlite3_column_int(count.get(), 0) == 0;
    return Fault::None;
}

// The table must give back each value as the store wrote it. A value column with a declared
// type converts values to it (a TEXT column turns 4 into "4", which no longer reads as an
// integer), and a column that must be filled makes every write fail: both are the wrong layout.
PrefsDatabase::Fault PrefsDatabase::checkLayout() {
    Statement columns = prepare(
        "SELECT name, type, \"notnull\", dflt_value IS NULL FROM pragma_table_info('prefs')");
    if (!columns) return fault(sqlite3_errcode(db_));
    int code;
    while ((code = sqlite3_step(columns.get())) == SQLITE_ROW) {
        std::string problem = columnProblem(
            columnText(columns.get(), 0), columnText(columns.get(), 1),
            sqlite3_column_int(columns.get(), 2) != 0 && sqlite3_column_int(columns.get(), 3) != 0);
        if (problem.empty()) continue;
        error_ = "the table prefs has the wrong layout: " + problem;
        return Fault::Damaged;
    }
    return code == SQLITE_DONE ? Fault::None : fault(code);
}

// Preparing the writes checks the layout too: a file without our table, columns or unique key
// fails here, before the store relies on it.
PrefsDatabase::Fault PrefsDatabase::prepareWrites() {
    upsert_ = prepare(kUpsert);
    if (upsert_) erase_ = prepare(kErase);
    return erase_ ? Fault::None : fault(sqlite3_errcode(db_));
}

PrefsDatabase::Fault PrefsDatabase::readRows(PrefsValues& values) {
    Statement rows = prepare("SELECT key, value FROM prefs");
    if (!rows) return fault(sqlite3_errcode(db_));
    // Read into a fresh map so a read that fails halfway leaves the store on defaults.
    PrefsValues read;
    int code;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        PrefsValue value;
        if (readValue(rows.get(), 1, value)) {
            read.insert_or_assign(columnText(rows.get(), 0), std::move(value));
        }
    }
    if (code != SQLITE_DONE) return fault(code);
    values = std::move(read);
    return Fault::None;
}

// A file that is not a database, is corrupt or has another layout (SQLITE_ERROR here means our
// own statements do not fit it) is damaged; anything else is a matter of reaching the file.
PrefsDatabase::Fault PrefsDatabase::fault(int code) {
    error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:
            return Fault::Damaged;
        default:
            return Fault::Unreachable;
    }
}

bool PrefsDatabase::write(bool wipeFirst, std::span<const Change> changes) {
    if (!db_) {
        error_ = "the file is not open";
        return false;
    }
    // IMMEDIATE takes the write lock at once, so a file another writer holds fails before
    // anything is written; a reader still holding it makes the commit fail instead.
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool written =
        (!wipeFirst || exec("DELETE FROM prefs")) && writeChanges(changes) && exec("COMMIT");
    if (!written) rollBackIfOpen();
    return written;
}

bool PrefsDatabase::writeLast(bool wipeFirst, std::span<const Change> changes) {
    if (db_) sqlite3_busy_timeout(db_, kLastWriteBusyTimeoutMs);
    bool written = write(wipeFirst, changes);
    if (db_) sqlite3_busy_timeout(db_, kWriteBusyTimeoutMs);
    return written;
}

void PrefsDatabase::rollBackIfOpen() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool PrefsDatabase::writeChanges(std::span<const Change> changes) {
    for (const Change& change : changes) {
        if (!writeChange(change)) return false;
    }
    return true;
}

bool PrefsDatabase::writeChange(const Change& change) {
    sqlite3_stmt* statement = change.value ? upsert_.get() : erase_.get();
    int code = bindKey(statement, *change.key);
    if (code == SQLITE_OK && change.value) code = bindValue(statement, 2, *change.value);
    if (code != SQLITE_OK) {
        error_ = sqlite3_errmsg(db_);
        sqlite3_clear_bindings(statement);
        return false;
    }
    return runOnce(statement);
}

bool PrefsDatabase::runOnce(sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE;
}

bool PrefsDatabase::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error_ = sqlite3_errmsg(db_);
    return false;
}

PrefsDatabase::Statement PrefsDatabase::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    return Statement(statement);
}

}  // namespace engine
