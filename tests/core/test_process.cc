/*
 * Checks the process, pid-file and select-breaker functions against the real system: forked and
 * spawned children, files in a temporary directory, and threads blocked in poll(). Tests that
 * create a child first bring it into a known state, then compare what the xoq calls report with
 * what waitid(), waitpid() or /proc show, and reap it at the end. The pid-file tests compare the
 * bytes on disk with the number read back. Both breaker tests work on the one descriptor that
 * xoq_select_breaker_init() hands out, so each joins its thread before it returns.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <fstream>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "xoq_process.h"

namespace fs = std::filesystem;

namespace {

// Returns the child's pid, or -1 when the spawn fails. The caller has to kill and reap the child.
// Ten minutes is far longer than the test runs, so the child does not end by itself in between.
pid_t spawnSleeper()
{
    pid_t pid = -1;
    char arg0[] = "sleep", arg1[] = "600";
    char *argv[] = {arg0, arg1, nullptr};
    char *envp[] = {nullptr};
    if (posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, envp) != 0) {
        return -1;
    }
    return pid;
}

} // namespace

// Converted to a signed pid, INT_MAX + 1 becomes INT_MIN and 0xFFFFFFFF becomes -1, which kill()
// takes as every process the caller may signal.
TEST(Process, RefusesIdsThatNameProcessGroups)
{
    // kill() with 0 or a negative id would hit this very process group: the test survives only
    // when each of these is refused.
    for (uint32_t pid : {0u, static_cast<uint32_t>(INT_MAX) + 1u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(xoq_process_is_running(pid), 0);
        EXPECT_EQ(xoq_process_kill(pid), 0);
        xoq_process_memory_t mem = xoq_process_get_memory(pid);
        EXPECT_EQ(mem.virtual_size, 0u);
        EXPECT_EQ(mem.resident_size, 0u);
    }
}

TEST(Process, FollowsAChildFromRunningToKilledToReaped)
{
    EXPECT_EQ(xoq_process_is_running(static_cast<uint32_t>(getpid())), 1);
    pid_t child = spawnSleeper();
    ASSERT_GT(child, 0);
    uint32_t pid = static_cast<uint32_t>(child);
    EXPECT_EQ(xoq_process_is_running(pid), 1);
    EXPECT_GT(xoq_process_get_memory(pid).resident_size, 0u);

    EXPECT_EQ(xoq_process_kill(pid), 1);
    siginfo_t info{};
    // Waits until the signal has taken effect, but WNOWAIT leaves the child unreaped, so the
    // zombie is still there for the next checks.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(info.si_status, SIGKILL);
    // Ended but not yet reaped: a zombie is not running.
    EXPECT_EQ(xoq_process_is_running(pid), 0);
    // The system's kill() succeeds on a zombie, so a result of 0 shows that more than its return
    // value is looked at.
    EXPECT_EQ(xoq_process_kill(pid), 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(xoq_process_is_running(pid), 0);
    EXPECT_EQ(xoq_process_get_memory(pid).resident_size, 0u);
}

// A process whose first thread has ended while another still runs: /proc shows that first thread
// as a zombie, yet the process goes on and its parent cannot reap it.
TEST(Process, RunsWhileAnyThreadRunsThoughTheFirstHasEnded)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pthread_t other;
        if (pthread_create(
                &other, nullptr,
                [](void *) -> void * {
                    for (;;) {
                        pause();
                    }
                },
                nullptr)) {
            _exit(1);
        }
        // The first thread alone ends (the exit call, not exit_group), without unwinding the
        // test's frames the way pthread_exit would.
        syscall(SYS_exit, 0);
        _exit(2);
    }
    const uint32_t pid = static_cast<uint32_t>(child);
    // Reads the state letter from the stat line. The program name stands in parentheses and may
    // hold spaces or ')' itself, so the search is for the last ')': in "12 (a) b) Z 1" the letter
    // is two places after it. Gives '?' when the file is gone or too short.
    const auto firstThreadState = [&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        const std::string line((std::istreambuf_iterator<char>(stat)), {});
        const size_t nameEnd = line.rfind(')');
        return nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line[nameEnd + 2] : '?';
    };
    // The child needs a moment to end its first thread, so look every 10 ms, for 10 seconds at
    // most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (firstThreadState() != 'Z' && std::chrono::steady_clock::now() < deadline) {
        usleep(10000);
    }
    ASSERT_EQ(firstThreadState(), 'Z');
    EXPECT_EQ(xoq_process_is_running(pid), 1);
    // With WNOHANG, 0 means that the child exists but has nothing to report yet.
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "reapable, so no thread was left";
    // SIGKILL ends the whole process, including the thread in pause(), so the blocking waitpid()
    // below can return.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(xoq_process_is_running(pid), 0);
}

TEST(Process, MemoryOfSelfIsInBytesAndGrowsWithUse)
{
    xoq_process_memory_t before = xoq_process_get_memory_self();
    ASSERT_GT(before.resident_size, 0u);
    // 64 MiB is 67108864 bytes, and half of it must show up. Sizes reported in KiB would grow by
    // only about 65536 and fail. The other half is slack for memory given back between the two
    // readings.
    const size_t size = 64u << 20;
    std::vector<char> block(size);
    // Writing to the pages makes them resident; reserved but untouched memory would raise only the
    // virtual size.
    memset(block.data(), 1, size);
    xoq_process_memory_t after = xoq_process_get_memory(static_cast<uint32_t>(getpid()));
    EXPECT_GE(after.resident_size, before.resident_size + size / 2);
    EXPECT_GE(after.virtual_size, before.virtual_size + size / 2);
    EXPECT_EQ(block[size - 1], 1);
}

TEST(PidFile, RoundTripWritesBareDecimal)
{
    TempDir dir;
    std::string path = dir / "service.pid";
    // Longer than any pid, so a save that did not cut the old content off would leave its tail
    // behind the digits.
    dir.write("service.pid", "old content that is longer");
    ASSERT_EQ(xoq_pid_file_save(path.c_str()), 1);
    EXPECT_EQ(readFile(path), std::to_string(getpid()));
    EXPECT_EQ(xoq_pid_file_read(path.c_str()), static_cast<uint32_t>(getpid()));
}

// 0 stands for "no pid". Leading white space and trailing text are accepted, but a value above 32
// bits is refused instead of being cut down.
TEST(PidFile, ReadsOnlyNumbersThatFit)
{
    TempDir dir;
    struct Row {
        const char *text;
        uint32_t pid;
    } rows[] = {{"1234", 1234},
                {" 77\n", 77},
                {"4294967295", 4294967295u},
                {"4294967296", 0},
                {"99999999999999999999", 0},
                {"abc", 0},
                {"", 0},
                {"-5", 0},
                {"12abc", 12}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        std::string path = dir.write("p", r.text);
        EXPECT_EQ(xoq_pid_file_read(path.c_str()), r.pid);
    }
    EXPECT_EQ(xoq_pid_file_read((dir / "missing").c_str()), 0u);
}

TEST(PidFile, NeverWritesOrReadsThroughAPlantedLink)
{
    TempDir dir;
    std::string target = dir.write("precious", "keep me");
    fs::create_symlink(target, dir / "service.pid");
    EXPECT_EQ(xoq_pid_file_save((dir / "service.pid").c_str()), 0);
    EXPECT_EQ(readFile(target), "keep me");
    EXPECT_EQ(xoq_pid_file_save(nullptr), 0);

    // The link's target holds a valid pid, so following the link would give 1, not 0.
    std::string other = dir.write("other", "1");
    fs::create_symlink(other, dir / "planted.pid");
    EXPECT_EQ(xoq_pid_file_read((dir / "planted.pid").c_str()), 0u);
}

TEST(SelectBreaker, WakesAPollingThread)
{
    int fd = xoq_select_breaker_init();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(xoq_select_breaker_init(), fd);

    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        // No timeout: only the breaker can end this poll(). The waiter never reads, so it takes no
        // byte away.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, -1) == 1) {
            woken = true;
        }
    });
    // The byte is taken back by the breaker itself, so repeat until the waiter has seen one.
    while (!woken) {
        EXPECT_EQ(xoq_select_breaker_break(), 0);
    }
    waiter.join();
}

TEST(SelectBreaker, DoesNotHangWhenTheWokenSideTookTheByte)
{
    int fd = xoq_select_breaker_init();
    ASSERT_GE(fd, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::thread drainer([&] {
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            unsigned char b;
            // The 20 ms limit lets the loop look at stop again when no byte arrives.
            if (poll(&p, 1, 20) == 1 && read(fd, &b, 1) == 1) {
                taken++;
            }
        }
    });
    int ok = 0, failed = 0;
    while (ok + failed < 50) {
        (xoq_select_breaker_break() == 0 ? ok : failed)++;
    }
    // The drainer must have ended before the counts are compared, or its last byte might not be
    // counted yet. Each byte it took is one the breaker could not take back, and so one failed
    // call.
    stop = true;
    drainer.join();
    EXPECT_EQ(failed, taken.load());
}
