#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FaultyDisk.h"
#include "SqliteFixtures.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace engine::testing {
namespace {

class PrefsRecoveryTest : public ::testing::Test {
protected:
    std::filesystem::path movedAside(int n) const {
        return file.string() + ".corrupt-" + std::to_string(n);
    }
    // The one line a recovery logs: an error that names the file.
    static void expectOneErrorNaming(const LogCapture& log, const std::string& text) {
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find(text), std::string::npos) << log.lines()[0].text;
        EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos) << log.lines()[0].text;
    }

    TempDir dir;
    std::filesystem::path file = dir / Prefs::kFileName;
};

// Ways a file at the store's path can be unusable as the store.
struct DamageCase {
    const char* name;
    void (*damage)(const std::filesystem::path& file);
};

void writeGarbage(const std::filesystem::path& file) {
    writeBytes(file, std::string("not a database at all \x01\x02\xff\xfe", 26) +
                         std::string(5000, '\x9c'));
}

void createOtherDatabase(const std::filesystem::path& file) {
    OtherConnection db(file);
    db.run("CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
}

void createTableWithoutUniqueKey(const std::filesystem::path& file) {
    OtherConnection db(file);
    db.run("CREATE TABLE prefs (key, value); INSERT INTO prefs VALUES ('LevelLocked', 4)");
}

// Values written as numbers come back as text, so progress reads as never written.
void createTableWithTextValues(const std::filesystem::path& file) {
    OtherConnection db(file);
    db.run(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
        "INSERT INTO prefs VALUES ('LevelLocked', 4)");
}

// The store never fills the extra column, so every flush would fail.
void createTableWithARequiredColumn(const std::filesystem::path& file) {
    OtherConnection db(file);
    db.run(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, saved INTEGER NOT "
        "NULL) WITHOUT ROWID; INSERT INTO prefs VALUES ('LevelLocked', 4, 0)");
}

// A real store whose pages past the first are overwritten: SQLite still opens it, and the
// damage shows as soon as the pages are read.
void damagePages(const std::filesystem::path& file) {
    {
        Prefs prefs(file);
        for (int i = 0; i < 300; ++i)
            prefs.setString("Key" + std::to_string(i), std::string(100, 'v'));
        prefs.setInt("LevelLocked", 4);
    }
    std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    std::fill(bytes.begin() + 4096, bytes.end(), '\xab');
    writeBytes(file, bytes);
}

unsigned bigEndian(const std::string& bytes, size_t offset, size_t size) {
    unsigned value = 0;
    for (size_t i = 0; i < size; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// A real store whose list of free pages is overwritten: every row still reads well and only
// the integrity check finds the damage, which would otherwise break a later flush.
void damageFreePages(const std::filesystem::path& file) {
    {
        Prefs prefs(file);
        for (int i = 0; i < 300; ++i)
            prefs.setString("Key" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(prefs.flush());
        prefs.deleteAll();
        prefs.setInt("LevelLocked", 4);
    }
    std::string bytes = readBytes(file);
    // The file header holds the page size at offset 16 and the first free-list page at 32.
    size_t pageSize = bigEndian(bytes, 16, 2);
    size_t freeListPage = bigEndian(bytes, 32, 4);
    ASSERT_GT(freeListPage, 1u);
    std::fill_n(bytes.begin() + (freeListPage - 1) * pageSize, pageSize, '\xab');
    writeBytes(file, bytes);
}

// A real store whose last page holds the end of a long text, spilt over pages of its own.
void createStoreEndingInText(const std::filesystem::path& file) {
    Prefs prefs(file);
    prefs.setInt("LevelLocked", 4);
    prefs.setFloat("Music", 0.5f);
    prefs.setString("Name", std::string(5000, 'v'));
}

// The file loses its last `bytes`, as a copy or a disk cut short leaves it. SQLite reads the
// missing end of the last page as zeros and its check finds nothing wrong: the values held there
// would read as zeros.
void cutOff(const std::filesystem::path& file, size_t bytes) {
    std::string bytesLeft = readBytes(file);
    ASSERT_GT(bytesLeft.size(), bytes);
    bytesLeft.resize(bytesLeft.size() - bytes);
    writeBytes(file, bytesLeft);
}

void cutByAByte(const std::filesystem::path& file) {
    createStoreEndingInText(file);
    cutOff(file, 1);
}

void cutByHalfAPage(const std::filesystem::path& file) {
    createStoreEndingInText(file);
    // The file header holds the page size at offset 16.
    cutOff(file, bigEndian(readBytes(file), 16, 2) / 2);
}

const DamageCase kDamageCases[] = {
    {"GarbageBytes", writeGarbage},
    {"AnotherDatabase", createOtherDatabase},
    {"TableWithoutUniqueKey", createTableWithoutUniqueKey},
    {"TableWithTextValues", createTableWithTextValues},
    {"TableWithARequiredColumn", createTableWithARequiredColumn},
    {"DamagedPages", damagePages},
    {"DamagedFreePages", damageFreePages},
    {"CutByAByte", cutByAByte},
    {"CutByHalfAPage", cutByHalfAPage},
};

class PrefsDamageTest : public PrefsRecoveryTest,
                        public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamageTest, MovesTheFileAsideAndStartsOnDefaults) {
    GetParam().damage(file);
    std::string damagedBytes = readBytes(file);
    {
        LogCapture log;
        Prefs prefs(file);
        ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(log, movedAside(1).string()));
        EXPECT_NE(log.lines()[0].text.find(file.string() + "\" is damaged"), std::string::npos);
        EXPECT_TRUE(prefs.isSaving());
        EXPECT_FALSE(prefs.hasKey("LevelLocked"));
        prefs.setInt("MissionSelected", 2);
        EXPECT_TRUE(prefs.flush());
    }
    EXPECT_EQ(readBytes(movedAside(1)), damagedBytes);

    LogCapture log;
    Prefs restarted(file);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(restarted.getInt("MissionSelected"), 2);
}

INSTANTIATE_TEST_SUITE_P(Damage, PrefsDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole store opens with every value, whatever size its pages are: another program may have
// made it with pages of its own size, and a long text spills over several of them.
TEST_F(PrefsRecoveryTest, AWholeStoreOpensWithItsValuesWhateverItsPageSize) {
    for (const char* pageSize : {"1024", "4096", "65536"}) {
        std::filesystem::remove(file);
        {
            OtherConnection other(file);
            ASSERT_TRUE(other.run((std::string("PRAGMA page_size = ") + pageSize).c_str()));
            ASSERT_TRUE(other.run(
                "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                "INSERT INTO prefs VALUES ('LevelLocked', 4), ('Music', 0.5)"));
        }
        {
            Prefs prefs(file);
            prefs.setString("Name", std::string(70000, 'v'));
        }
        LogCapture log;
        Prefs restarted(file);
        EXPECT_TRUE(log.lines().empty()) << pageSize << ": " << log.lines()[0].text;
        EXPECT_EQ(restarted.getInt("LevelLocked"), 4) << pageSize;
        EXPECT_EQ(restarted.getFloat("Music"), 0.5f) << pageSize;
        EXPECT_EQ(restarted.getString("Name"), std::string(70000, 'v')) << pageSize;
    }
}

// A game killed with saved values still in the write-ahead log leaves the file, the log and its
// index. When the file is found damaged, the three move aside together, the file and its log as
// they were: the log may hold the latest progress, and beside the new file it would be read as
// that file's.
TEST_F(PrefsRecoveryTest, ADamagedFileMovesAsideWithItsLog) {
    const std::vector<std::string> suffixes = {"", "-wal", "-shm"};
    std::vector<std::string> left;
    {
        Prefs prefs(file);
        prefs.setInt("LevelLocked", 4);
        ASSERT_TRUE(prefs.flush());
        for (const std::string& suffix : suffixes)
            left.push_back(readBytes(file.string() + suffix));
    }
    ASSERT_FALSE(left[1].empty()) << "the log holds the flush";
    std::fill_n(left[0].begin(), 100, '\xab');
    for (size_t i = 0; i < suffixes.size(); ++i)
        writeBytes(file.string() + suffixes[i], left[i]);

    {
        LogCapture log;
        Prefs prefs(file);
        ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(log, movedAside(1).string()));
        EXPECT_FALSE(prefs.hasKey("LevelLocked"));
        prefs.setInt("MissionSelected", 2);
        EXPECT_TRUE(prefs.flush());
    }
    // The index is SQLite's own, rebuilt from the log by whoever opens the file first.
    EXPECT_TRUE(readBytes(movedAside(1)) == left[0]);
    EXPECT_TRUE(readBytes(movedAside(1).string() + "-wal") == left[1]);
    EXPECT_TRUE(std::filesystem::exists(movedAside(1).string() + "-shm"));
    LogCapture log;
    Prefs restarted(file);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(restarted.hasKey("LevelLocked"));
    EXPECT_EQ(restarted.getInt("MissionSelected"), 2);
}

// A checkpoint that a full disk cut short, in a game killed with its saved values in the log:
// the file ends in part of a page, which the log still holds whole. Nothing saved is lost.
TEST_F(PrefsRecoveryTest, ACheckpointCutShortLosesNothingTheLogHolds) {
    const std::vector<std::string> suffixes = {"", "-wal", "-shm"};
    std::vector<std::string> left;
    {
        Prefs prefs(file);
        prefs.setInt("LevelLocked", 4);
        prefs.setString("Name", std::string(20000, 'v'));
        ASSERT_TRUE(prefs.flush());
        for (const std::string& suffix : suffixes)
            left.push_back(readBytes(file.string() + suffix));
    }
    ASSERT_FALSE(left[1].empty()) << "the log holds the flush";
    left[0] += std::string(2048, 'v');
    for (size_t i = 0; i < suffixes.size(); ++i)
        writeBytes(file.string() + suffixes[i], left[i]);

    LogCapture log;
    Prefs restarted(file);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    EXPECT_EQ(restarted.getInt("LevelLocked"), 4);
    EXPECT_EQ(restarted.getString("Name"), std::string(20000, 'v'));
}

TEST_F(PrefsRecoveryTest, ASecondDamagedFileNeverOverwritesTheFirst) {
    writeBytes(file, "first garbage");
    Prefs{file};
    writeBytes(file, "second garbage");
    LogCapture log;
    Prefs prefs(file);
    ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(log, movedAside(2).string()));
    EXPECT_EQ(readBytes(movedAside(1)), "first garbage");
    EXPECT_EQ(readBytes(movedAside(2)), "second garbage");
}

// A file that may hold good progress behind an access problem is left alone: the store runs
// in memory and never writes over it.
TEST_F(PrefsRecoveryTest, AFileItCannotReachIsLeftAlone) {
    std::filesystem::create_directory(file);
    LogCapture log;
    Prefs prefs(file);
    ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(log, file.string()));
    EXPECT_FALSE(prefs.isSaving());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(std::filesystem::exists(movedAside(1)));

    prefs.setInt("LevelLocked", 1);
    EXPECT_EQ(prefs.getInt("LevelLocked"), 1);
    EXPECT_FALSE(prefs.flush()) << "nothing was saved";
    EXPECT_TRUE(prefs.hasPendingChanges());
}

// Locks held by another connection make a flush fail whatever the file permissions say, which
// matters because the tests may run as root. Each case fails at a different step.
struct LockCase {
    const char* name;
    std::vector<const char*> statements;
};

const LockCase kLockCases[] = {
    // Fails to begin: nothing is written. (A flush that fails to commit, with the changes
    // already in the transaction, is a full disk's, below.)
    {"WriterHoldsTheFile", {"BEGIN EXCLUSIVE"}},
};

class PrefsFlushFailureTest : public PrefsRecoveryTest,
                              public ::testing::WithParamInterface<LockCase> {};

TEST_P(PrefsFlushFailureTest, KeepsTheChangesPendingAndTheFileAsItWas) {
    InstantSleep sleep;
    Prefs prefs(file);
    prefs.setInt("LevelLocked", 2);
    prefs.setFloat("Music", 0.5f);
    ASSERT_TRUE(prefs.flush());

    prefs.deleteAll();
    prefs.setInt("LevelLocked", 3);
    prefs.setString("Name", "x");
    {
        OtherConnection other(file);
        for (const char* sql : GetParam().statements)
            ASSERT_TRUE(other.run(sql)) << sql;
        LogCapture log;
        EXPECT_FALSE(prefs.flush());
        ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(log, file.string()));
        EXPECT_NE(log.lines()[0].text.find("database is locked"), std::string::npos);
        EXPECT_NE(log.lines()[0].text.find("the changes stay pending"), std::string::npos);
    }
    EXPECT_EQ(sleep.slept, 0) << "a flush on the main loop never waits";
    EXPECT_TRUE(prefs.hasPendingChanges());
    EXPECT_EQ(prefs.getInt("LevelLocked"), 3);
    EXPECT_FALSE(prefs.hasKey("Music"));
    {
        Prefs onDisk(file);
        EXPECT_EQ(onDisk.getInt("LevelLocked"), 2);
        EXPECT_EQ(onDisk.getFloat("Music"), 0.5f);
        EXPECT_FALSE(onDisk.hasKey("Name"));
    }

    ASSERT_TRUE(prefs.flush()) << "a later flush retries";
    Prefs onDisk(file);
    EXPECT_EQ(onDisk.getInt("LevelLocked"), 3);
    EXPECT_FALSE(onDisk.hasKey("Music"));
    EXPECT_EQ(onDisk.getString("Name"), "x");
}

// The store keeps a write-ahead log, so another process reading the file (a backup, a second
// store) holds up no flush.
TEST_F(PrefsRecoveryTest, AReaderHoldsUpNoFlush) {
    InstantSleep sleep;
    Prefs prefs(file);
    prefs.setInt("LevelLocked", 2);
    ASSERT_TRUE(prefs.flush());
    OtherConnection reader(file);
    ASSERT_TRUE(reader.run("BEGIN"));
    ASSERT_TRUE(reader.run("SELECT count(*) FROM prefs"));

    prefs.setInt("LevelLocked", 3);
    LogCapture log;
    EXPECT_TRUE(prefs.flush());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(sleep.slept, 0);
    ASSERT_TRUE(reader.run("COMMIT"));
    EXPECT_EQ(Prefs(file).getInt("LevelLocked"), 3);
}

INSTANTIATE_TEST_SUITE_P(Locks, PrefsFlushFailureTest, ::testing::ValuesIn(kLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk full at a flush: the commit fails with the changes already in the transaction, which
// is rolled back. One line says so however often the game flushes meanwhile, the game goes on
// with its values, what was saved before stays saved, and the first flush with room saves all.
TEST_F(PrefsRecoveryTest, AFullDiskFailsTheFlushAndLosesNothingSaved) {
    FaultyDisk disk;
    Prefs prefs(file);
    prefs.setInt("LevelLocked", 2);
    prefs.setString("Name", "x");
    ASSERT_TRUE(prefs.flush());

    disk.freeBytes = 0;
    prefs.deleteAll();
    prefs.setInt("LevelLocked", 3);
    prefs.setString("Long", std::string(20000, 'l'));
    LogCapture log;
    EXPECT_FALSE(prefs.flush());
    EXPECT_FALSE(prefs.flush());
    ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(log, file.string()));
    EXPECT_NE(log.lines()[0].text.find("database or disk is full; the changes stay pending"),
              std::string::npos)
        << log.lines()[0].text;
    EXPECT_TRUE(prefs.hasPendingChanges());
    EXPECT_EQ(prefs.getInt("LevelLocked"), 3);
    {
        Prefs onDisk(file);
        EXPECT_EQ(onDisk.getInt("LevelLocked"), 2);
        EXPECT_EQ(onDisk.getString("Name"), "x");
        EXPECT_FALSE(onDisk.hasKey("Long"));
    }

    disk.freeBytes = -1;
    ASSERT_TRUE(prefs.flush());
    EXPECT_EQ(log.lines().size(), 1u);
    Prefs onDisk(file);
    EXPECT_EQ(onDisk.getInt("LevelLocked"), 3);
    EXPECT_FALSE(onDisk.hasKey("Name"));
    EXPECT_EQ(onDisk.getString("Long"), std::string(20000, 'l'));
}

// Runs `work` in a forked copy of the test and returns what it returned, so that what it does
// to the process (a mount of its own) ends with it.
std::string inChild(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string said = work();
        if (write(fds[1], said.data(), said.size()) < 0) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    std::string said;
    char buffer[512];
    for (ssize_t count; (count = read(fds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(count));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the child failed: " + said;
}

// The same on a real file system that fills up: a small tmpfs as the data folder, mounted in a
// mount namespace of the child's own (which takes root; elsewhere the test is skipped), filled
// by another file until the system says no space is left.
TEST_F(PrefsRecoveryTest, ARealFullDiskFailsTheFlushAndLosesNothingSaved) {
    const std::string said = inChild([this]() -> std::string {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr))
            return std::string("skip: no mount namespace: ") + std::strerror(errno);
        if (mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=512k") != 0)
            return std::string("skip: cannot mount a tmpfs: ") + std::strerror(errno);
        Prefs prefs(file);
        prefs.setInt("LevelLocked", 2);
        if (!prefs.flush()) return "the first flush failed";
        const std::filesystem::path filler = dir / "filler";
        {
            std::ofstream out(filler, std::ios::binary);
            const std::string block(4096, 'f');
            while (out.write(block.data(), block.size()))
                out.flush();
        }
        prefs.setInt("LevelLocked", 3);
        prefs.setString("Long", std::string(40000, 'l'));
        LogCapture log;
        if (prefs.flush()) return "a flush on a full disk succeeded";
        if (log.lines().size() != 1 ||
            log.lines()[0].text.find("database or disk is full") == std::string::npos)
            return "expected one line saying the disk is full";
        if (Prefs(file).getInt("LevelLocked") != 2) return "the saved value was lost";
        std::filesystem::remove(filler);
        if (!prefs.flush()) return "the flush with room failed";
        Prefs onDisk(file);
        if (onDisk.getInt("LevelLocked") != 3 || onDisk.getString("Long").size() != 40000)
            return "the flush with room did not save everything";
        return {};
    });
    if (said.starts_with("skip: ")) GTEST_SKIP() << said;
    EXPECT_EQ(said, "");
}

// The flush at quit has no next one to retry: it waits for the lock, up to 2 s.
class PrefsExitFlushTest : public PrefsFlushFailureTest {
protected:
    void SetUp() override {
        prefs.setInt("LevelLocked", 2);
        ASSERT_TRUE(prefs.flush());
        prefs.setInt("LevelLocked", 3);
        for (const char* sql : GetParam().statements)
            ASSERT_TRUE(other.run(sql)) << sql;
    }

    InstantSleep sleep;
    Prefs prefs{file};
    OtherConnection other{file};
};

TEST_P(PrefsExitFlushTest, WaitsForALockThatIsLetGo) {
    sleep.onSleep = [this] { other.run("COMMIT"); };
    LogCapture log;
    EXPECT_TRUE(prefs.flushBeforeExit());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_GT(sleep.slept, 0);
    EXPECT_EQ(Prefs(file).getInt("LevelLocked"), 3);
}

TEST_P(PrefsExitFlushTest, GivesUpAfterTwoSecondsSayingTheChangesWereNotSaved) {
    LogCapture log;
    EXPECT_FALSE(prefs.flushBeforeExit());
    EXPECT_GE(sleep.slept, 1'900'000);
    EXPECT_LE(sleep.slept, 2'000'000);
    ASSERT_NO_FATAL_FAILURE(expectOneErrorNaming(log, file.string()));
    EXPECT_NE(log.lines()[0].text.find("the changes since the last save were not saved"),
              std::string::npos)
        << log.lines()[0].text;
    EXPECT_FALSE(prefs.isSaving()) << "nothing later is saved without these changes";

    other.run("COMMIT");
    EXPECT_FALSE(prefs.flushBeforeExit());
    EXPECT_EQ(log.lines().size(), 1u) << "giving up is said once";
    EXPECT_EQ(Prefs(file).getInt("LevelLocked"), 2);
}

INSTANTIATE_TEST_SUITE_P(Locks, PrefsExitFlushTest, ::testing::ValuesIn(kLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two games opening an empty folder at the same moment: the other one has taken the write lock
// and created the table, not yet committed, when this one opens. This one waits, then uses the
// table the other made.
TEST_F(PrefsRecoveryTest, OpeningWhileAnotherCreatesTheTableWaitsForIt) {
    InstantSleep sleep;
    OtherConnection other(file);
    ASSERT_TRUE(other.run("BEGIN IMMEDIATE"));
    ASSERT_TRUE(other.run(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID"));
    sleep.onSleep = [&other] { other.run("COMMIT"); };
    LogCapture log;
    Prefs prefs(file);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    ASSERT_TRUE(prefs.isSaving());
    prefs.setInt("LevelLocked", 1);
    EXPECT_TRUE(prefs.flush());
    EXPECT_EQ(Prefs(file).getInt("LevelLocked"), 1);
}

// Rows another program wrote: a float the store could not hold as one, an integer past an int,
// a blob. They read as never written; the rest of the file is used.
TEST_F(PrefsRecoveryTest, RowsTheGameNeverWritesReadAsNeverWritten) {
    { Prefs created(file); }
    {
        OtherConnection other(file);
        ASSERT_TRUE(
            other.run("INSERT INTO prefs VALUES ('LevelLocked', 4), ('Music', 9e999), "
                      "('Sound', -9e999), ('Huge', 1e300), ('Wide', 1099511627776), "
                      "('Blob', x'00ff')"));
    }
    LogCapture log;
    Prefs prefs(file);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(prefs.getInt("LevelLocked"), 4);
    for (const char* key : {"Music", "Sound", "Huge", "Wide", "Blob"})
        EXPECT_EQ(prefs.typeOf(key), PrefsType::Missing) << key;
}

// A column the store never fills harms nothing when it may stay empty: the file is used as is.
TEST_F(PrefsRecoveryTest, ATableWithAnOptionalExtraColumnIsUsed) {
    {
        OtherConnection other(file);
        ASSERT_TRUE(
            other.run("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, note) "
                      "WITHOUT ROWID; INSERT INTO prefs VALUES ('LevelLocked', 4, 'x')"));
    }
    LogCapture log;
    {
        Prefs prefs(file);
        EXPECT_EQ(prefs.getInt("LevelLocked"), 4);
        prefs.setInt("LevelLocked", 5);
        EXPECT_TRUE(prefs.flush());
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Prefs(file).getInt("LevelLocked"), 5);
}

}  // namespace
}  // namespace engine::testing
