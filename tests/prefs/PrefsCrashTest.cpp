#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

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
