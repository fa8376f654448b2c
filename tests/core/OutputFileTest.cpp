#include "platform/core/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "tests/prefs/TempDir.h"

namespace engine {
namespace {

class OutputFileTest : public ::testing::Test {
protected:
    std::filesystem::path makePipe() {
        const std::filesystem::path pipe = dir / "out.pipe";
        EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        return pipe;
    }

    Context context;
    testing::TempDir dir;
};

// `--log PIPE` with nothing reading it waited for ever before the first frame.
TEST_F(OutputFileTest, APipeNoOneReadsIsRefusedAtOnce) {
    const std::filesystem::path pipe = makePipe();
    OutputFileGuard guard;
    std::string reason;
    EXPECT_FALSE(guard.check(pipe, reason));
    EXPECT_EQ(reason, "it is a pipe that no one reads");
    std::string error;
    EXPECT_FALSE(Log::openFile(pipe.string(), error));
    EXPECT_EQ(error, "cannot open log file " + pipe.string() + ": it is a pipe that no one reads");
}

// A reader on the pipe (`--log pipe` into another program) gets everything written, the check
// never closing the writing end between it and the real open.
TEST_F(OutputFileTest, APipeWithAReaderGetsEveryLine) {
    const std::filesystem::path pipe = makePipe();
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        OutputFileGuard guard;
        std::string reason;
        ASSERT_TRUE(guard.check(pipe, reason));
        std::ofstream out(pipe);
        out << "line one\n";
    }
    char bytes[32] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 9);
    EXPECT_STREQ(bytes, "line one\n");
    ::close(reader);
}

// Files, missing names and folders pass to the real open, which judges them as before.
TEST_F(OutputFileTest, EverythingButAPipeGoesToTheRealOpen) {
    testing::writeBytes(dir / "plain.txt", "kept");
    for (const std::filesystem::path& file :
         {dir / "plain.txt", dir / "not-yet.txt", dir.path(), std::filesystem::path("/dev/full")}) {
        SCOPED_TRACE(file);
        OutputFileGuard guard;
        std::string reason;
        EXPECT_TRUE(guard.check(file, reason));
    }
    EXPECT_EQ(testing::readBytes(dir / "plain.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "not-yet.txt"));
}

}  // namespace
}  // namespace engine
