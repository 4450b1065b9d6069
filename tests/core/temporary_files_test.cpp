#include "base/temporary_files.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "temp_dir.h"

namespace velmar {
namespace {

using testing::Names;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Starts the conversion helper on `source` into `import`.
pid_t StartChild(const std::string& source, const std::string& import)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(VELMAR_CONVERT_CHILD, VELMAR_CONVERT_CHILD, source.c_str(), import.c_str(), nullptr);
        ::_exit(127);
    }
    return child;
}

// Waits until `folder` holds `count` names; false after five seconds.
bool WaitForNames(const std::string& folder, std::size_t count)
{
    for (int i = 0; i < 500; ++i) {
        if (Names(folder).size() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A conversion from a FIFO, killed by a signal while it waits for more of
// its source: the old import file stays byte for byte; the interrupting
// signals remove the temporary file, kill -9 leaves only it behind.
TEST(TemporaryFiles, InterruptedConversionKeepsTheOldImportFile)
{
    std::string source = "DATA_BLOCK DB13\r\n  STRUCT\r\n";
    for (int i = 0; source.size() < 1000000; ++i)
        source += "   Stoer_0009 : BOOL ; //Meldung " + std::to_string(i) + "\r\n";
    const std::string old = ":N: 0001\r\n:T: \"alter Inhalt \xE4\"\r\n";

    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGKILL}) {
        TempDir dir;
        const std::string fifo = dir.File("DB13.AWL");
        const std::string import = dir.File("DB13.txt");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        WriteBytes(import, old);
        const pid_t child = StartChild(fifo, import);
        ASSERT_GT(child, 0);
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, source.data(), source.size()), static_cast<ssize_t>(source.size()));
        ASSERT_TRUE(WaitForNames(dir.Path(), 3)) << signal;  // the temporary file is there

        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(fd);
        ASSERT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);  // the shell's 128+N

        EXPECT_EQ(ReadBytes(import), old) << signal;
        const std::vector<std::string> names = Names(dir.Path());
        if (signal == SIGKILL) {
            ASSERT_EQ(names.size(), 3u);
            EXPECT_EQ(names[0].rfind(".DB13.txt.velmar-", 0), 0u) << names[0];
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"DB13.AWL", "DB13.txt"})) << signal;
        }
    }
}

// The same helper run to its end replaces the import file.
TEST(TemporaryFiles, ChildConversionRunToItsEnd)
{
    TempDir dir;
    WriteBytes(dir.File("a.awl"), "STRUCT\r\n Stoer_0009 : BOOL ; //fertig\r\n");
    WriteBytes(dir.File("a.txt"), "alt");
    const pid_t child = StartChild(dir.File("a.awl"), dir.File("a.txt"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(dir.File("a.txt")), ":N: 0009\r\n:T: \"fertig\"\r\n");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.awl", "a.txt"}));
}

TEST(TemporaryFiles, RegistryHandsOutAndTakesBackSlots)
{
    std::vector<int> slots;
    for (int i = 0; i < 16; ++i) {
        slots.push_back(RegisterTemporaryFile("/tmp/slot" + std::to_string(i)));
        EXPECT_GE(slots.back(), 0);
    }
    EXPECT_EQ(RegisterTemporaryFile("/tmp/one too many"), -1);
    EXPECT_EQ(RegisterTemporaryFile(std::string(5000, 'x')), -1);
    ForgetTemporaryFile(slots[3]);
    EXPECT_EQ(RegisterTemporaryFile("/tmp/again"), slots[3]);
    for (const int slot : slots)
        ForgetTemporaryFile(slot);
    ForgetTemporaryFile(-1);
}

}  // namespace
}  // namespace velmar
