#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "FaultyDisk.h"
#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataDirLock.h"
#include "platform/prefs/Prefs.h"

namespace engine::testing {
namespace {

// A forked copy of the test that runs `work`, reports to the parent through a pipe and is
// killed by the parent with SIGKILL, as the system kills a game in the background.
class KilledChild {
public:
    explicit KilledChild(const std::function<void(int reportFd)>& work) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            work(fds[1]);
            _exit(1);  // work never returns unless it failed
        }
        close(fds[1]);
        reports_ = fds[0];
    }
    ~KilledChild() {
        if (pid_ > 0) kill();
        close(reports_);
    }
    KilledChild(const KilledChild&) = delete;
    KilledChild& operator=(const KilledChild&) = delete;

    // Blocks until the child has reported `size` bytes; false when it ended first.
    bool readReport(void* data, size_t size) {
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            ssize_t count = read(reports_, bytes, size);
            if (count <= 0) return false;
            bytes += count;
            size -= static_cast<size_t>(count);
        }
        return true;
    }

    // Kills the child and returns true when SIGKILL is what ended it.
    bool kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int reports_ = -1;
};

void report(int fd, const void* data, size_t size) {
    if (write(fd, data, size) != static_cast<ssize_t>(size)) _exit(1);
}

class PrefsCrashTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir / Prefs::kFileName;
};

TEST_F(PrefsCrashTest, KillAfterFlushKeepsExactlyTheFlushedValues) {
    {
        Prefs before(file);
        before.setInt("Kept", 1);
        before.setInt("DeletedAndFlushed", 1);
        ASSERT_TRUE(before.flush());
    }
    KilledChild child([this](int reportFd) {
        Prefs prefs(file);
        prefs.setInt("LevelLocked", 3);
        prefs.setFloat("Music", 0.25f);
        prefs.setString("Name", "saved");
        prefs.deleteKey("DeletedAndFlushed");
        if (!prefs.flush()) return;
        prefs.setInt("LevelLocked", 4);
        prefs.setInt("NewGame", 1);
        prefs.setFloat("Music", 0.75f);
        prefs.deleteKey("Kept");
        report(reportFd, "F", 1);
        for (;;)
            pause();
    });
    char flushed = 0;
    ASSERT_TRUE(child.readReport(&flushed, 1)) << "the child could not flush";
    ASSERT_TRUE(child.kill());

    LogCapture log;
    Prefs restarted(file);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(restarted.getInt("LevelLocked"), 3);
    EXPECT_EQ(restarted.getFloat("Music"), 0.25f);
    EXPECT_EQ(restarted.getString("Name"), "saved");
    EXPECT_FALSE(restarted.hasKey("DeletedAndFlushed"));
    EXPECT_FALSE(restarted.hasKey("NewGame"));
    EXPECT_TRUE(restarted.hasKey("Kept"));
}

// The kill lands at any point of a flush, most likely while it syncs; every flush the child
// confirmed must be there, whole, and the file must open without complaint.
TEST_F(PrefsCrashTest, KillDuringFlushesLosesNothingConfirmed) {
    KilledChild child([this](int reportFd) {
        Prefs prefs(file);
        for (int round = 1;; ++round) {
            prefs.setInt("Round", round);
            prefs.setString("Text", std::string(3000, char('a' + round % 26)));
            if (!prefs.flush()) return;
            report(reportFd, &round, sizeof round);
        }
    });
    int confirmed = 0;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(child.readReport(&confirmed, sizeof confirmed));
    ASSERT_TRUE(child.kill());

    LogCapture log;
    Prefs restarted(file);
    EXPECT_TRUE(log.lines().empty());
    int round = restarted.getInt("Round");
    EXPECT_GE(round, confirmed);
    EXPECT_EQ(restarted.getString("Text"), std::string(3000, char('a' + round % 26)))
        << "a flush must land whole or not at all";
}

// What a run of the game does to its store, drawn from a seed: rounds of a few changes to keys
// of every type, long texts that spill over several pages, now and then a deletion of
// everything, each round ended by a flush. The same seed plays the same rounds on the store and
// on the test's own map of what the store should hold.
class PlayedRounds {
public:
    static constexpr int kKeys = 24;

    explicit PlayedRounds(unsigned seed) : random_(seed) {}

    template <typename Store>
    void playRound(Store& store) {
        const int changes = pick(1, 8);
        for (int i = 0; i < changes; ++i) {
            const std::string key = "Key" + std::to_string(pick(0, kKeys - 1));
            switch (pick(0, 24)) {
                case 0:
                    store.deleteAll();
                    break;
                case 1:
                case 2:
                case 3:
                    store.deleteKey(key);
                    break;
                case 4:
                case 5:
                case 6:
                case 7:
                    store.setString(key, std::string(pick(0, 3000), char('a' + pick(0, 25))));
                    break;
                case 8:
                case 9:
                case 10:
                case 11:
                    store.setFloat(key, static_cast<float>(pick(-4000, 4000)) / 8.f);
                    break;
                default:
                    store.setInt(key, pick(-1000000, 1000000));
                    break;
            }
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::mt19937 random_;
};

// What the store should hold, kept as plainly as it can be.
class ExpectedStore {
public:
    void setInt(const std::string& key, int value) { values_[key] = value; }
    void setFloat(const std::string& key, float value) { values_[key] = value; }
    void setString(const std::string& key, const std::string& value) { values_[key] = value; }
    void deleteKey(const std::string& key) { values_.erase(key); }
    void deleteAll() { values_.clear(); }

    // Empty when `prefs` holds exactly these values, else the first difference.
    std::string differenceFrom(const Prefs& prefs) const {
        for (int i = 0; i < PlayedRounds::kKeys; ++i) {
            const std::string key = "Key" + std::to_string(i);
            auto entry = values_.find(key);
            if (entry == values_.end()) {
                if (prefs.hasKey(key)) return key + " should not be there";
                continue;
            }
            if (static_cast<size_t>(prefs.typeOf(key)) != entry->second.index())
                return key + " has another type";
            const PrefsValue& value = entry->second;
            const bool same = std::visit(
                [&](const auto& expected) {
                    using T = std::decay_t<decltype(expected)>;
                    if constexpr (std::is_same_v<T, int>) return prefs.getInt(key) == expected;
                    if constexpr (std::is_same_v<T, float>) return prefs.getFloat(key) == expected;
                    if constexpr (std::is_same_v<T, std::string>)
                        return prefs.getString(key) == expected;
                },
                value);
            if (!same) return key + " has another value";
        }
        return {};
    }

private:
    std::map<std::string, PrefsValue> values_;
};

// The store's files as a killed game left them, copied to `to`, so a check that opens them (and
// so recovers them) leaves the originals for the next game to recover.
void copyStore(const std::filesystem::path& file, const std::filesystem::path& to) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = file.string() + suffix;
        if (std::filesystem::exists(from))
            std::filesystem::copy_file(from, to.string() + suffix,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

// Game after game on one store, each killed just before a file operation drawn from the seed:
// while it opens the store (and so while it recovers what the last one left), while it changes
// values, in the middle of a flush or of copying the log into the file. Each time the store
// must open without complaint and hold exactly what the last confirmed flush saved, or what the
// flush under way would have saved: never a mix, never less. Kills land on every step of a file
// operation's way, which is what a kill at any moment can leave on the disk; a failure names
// the game and the operation, and the same seed plays it again.
TEST_F(PrefsCrashTest, TwoHundredKillsAtRandomMomentsLoseNothingFlushed) {
    constexpr unsigned kSeed = 1224;
    constexpr int kGames = 200;
    std::mt19937 draw(kSeed);
    TempDir checkDir;
    const std::filesystem::path copy = checkDir / Prefs::kFileName;
    ExpectedStore saved;
    for (int game = 0; game < kGames; ++game) {
        const unsigned seed = kSeed + static_cast<unsigned>(game);
        const long long killBefore = std::uniform_int_distribution<long long>(1, 120)(draw);
        SCOPED_TRACE("game " + std::to_string(game) + ", killed before file operation " +
                     std::to_string(killBefore));
        KilledChild child([&](int reportFd) {
            FaultyDisk disk;
            disk.killBeforeChange = killBefore;
            Prefs prefs(file);
            PlayedRounds rounds(seed);
            for (int round = 1;; ++round) {
                rounds.playRound(prefs);
                if (!prefs.flush()) return;
                report(reportFd, &round, sizeof round);
            }
        });
        int confirmed = 0;
        for (int round = 0; child.readReport(&round, sizeof round);)
            confirmed = round;
        ASSERT_TRUE(child.kill()) << "the game failed instead of being killed";

        // The store after the confirmed rounds, and after the one under way.
        PlayedRounds rounds(seed);
        for (int round = 0; round < confirmed; ++round)
            rounds.playRound(saved);
        ExpectedStore underWay = saved;
        rounds.playRound(underWay);

        copyStore(file, copy);
        LogCapture log;
        Prefs restarted(copy);
        ASSERT_TRUE(log.lines().empty()) << log.lines()[0].text;
        ASSERT_TRUE(restarted.isSaving());
        const std::string lost = saved.differenceFrom(restarted);
        if (!lost.empty()) {
            const std::string mixed = underWay.differenceFrom(restarted);
            ASSERT_TRUE(mixed.empty()) << "after " << confirmed << " confirmed flushes: " << lost
                                       << "; against the flush under way: " << mixed;
            saved = underWay;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt-1"));
}

// A game killed on its data folder leaves the lock file behind, but no lock: the kernel let go of
// it with the process, so the next game plays there.
TEST_F(PrefsCrashTest, AKilledGameLeavesItsDataFolderFree) {
    KilledChild child([this](int reportFd) {
        DataDirLock lock;
        std::string error;
        if (lock.take(dir.path(), error) != DataDirLock::Outcome::Taken) return;
        report(reportFd, "L", 1);
        for (;;)
            pause();
    });
    char locked = 0;
    ASSERT_TRUE(child.readReport(&locked, 1)) << "the child could not take the lock";
    DataDirLock lock;
    std::string error;
    EXPECT_EQ(lock.take(dir.path(), error), DataDirLock::Outcome::TakenByAnother);
    EXPECT_NE(error.find(dir.path().string()), std::string::npos) << error;

    ASSERT_TRUE(child.kill());
    EXPECT_TRUE(std::filesystem::exists(dir / DataDirLock::kFileName));
    EXPECT_EQ(lock.take(dir.path(), error), DataDirLock::Outcome::Taken) << error;
}

}  // namespace
}  // namespace engine::testing
