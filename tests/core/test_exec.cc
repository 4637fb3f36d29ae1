/*
 * Runs real child processes in three ways: a shell command whose exit status is dropped, an
 * argument vector passed on without a shell, and a shell command whose first output line is
 * captured. A failed start is told apart from the child's own end, where a signal counts as 128
 * plus its number. Most cases are rows of a table, and files written by the children show what
 * really ran. The signal tests change state of the whole process and put it back before they
 * return.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "xoq_process.h"

namespace fs = std::filesystem;

TEST(ExecWait, CountsOnlyWhetherTheShellStarted)
{
    TempDir dir;
    std::string made = dir / "made";
    std::string cmd = "echo ran > '" + made + "'";
    EXPECT_EQ(xoq_exec_wait(cmd.c_str()), 0);
    EXPECT_EQ(readFile(made), "ran\n");

    // Here $$ is the shell's own process id, so the last command kills the shell itself. Even that
    // gives 0, because the shell did start.
    for (const char *c : {"true", "exit 3", "no-such-command-xoq", "kill -KILL $$"}) {
        EXPECT_EQ(xoq_exec_wait(c), 0) << c;
    }
    EXPECT_EQ(xoq_exec_wait(nullptr), -1);
}

TEST(ExecWaitArgv, ReportsExitCodesSignalsAndStartFailures)
{
    struct Row {
        std::vector<const char *> argv;
        int rc, status;
    } rows[] = {
        {{"true"}, 0, 0},
        {{"false"}, 0, 1},
        {{"/bin/sh", "-c", "exit 42"}, 0, 42},
        {{"/bin/sh", "-c", "kill -TERM $$"}, 0, 128 + 15},
        {{"no-such-program-xoq"}, -1, -7},
        {{"/nonexistent/program"}, -1, -7},
    };
    // The rows are taken by non-const reference because each vector still needs its closing null
    // pointer.
    for (Row &r : rows) {
        SCOPED_TRACE(r.argv[0]);
        r.argv.push_back(nullptr);
        // A value no child can return. The rows that fail to start expect it back, which shows the
        // status is written only when there is one.
        int status = -7;
        EXPECT_EQ(xoq_exec_wait_argv(r.argv.data(), &status), r.rc);
        EXPECT_EQ(status, r.status);
    }
    const char *empty[] = {nullptr};
    EXPECT_EQ(xoq_exec_wait_argv(empty, nullptr), -1);
    EXPECT_EQ(xoq_exec_wait_argv(nullptr, nullptr), -1);
    const char *no_status[] = {"true", nullptr};
    EXPECT_EQ(xoq_exec_wait_argv(no_status, nullptr), 0);
}

TEST(ExecWaitArgv, PassesEveryArgumentLiterallyWithoutAShell)
{
    TempDir dir;
    std::string out = dir / "args";
    std::string pwned = dir / "pwned";
    // A shell would split, expand or run these words. The empty one must survive as well: it adds
    // a lone NUL to the expected bytes, so a dropped argument shows up.
    const std::vector<std::string> args = {
        "two words",
        "quo\"te's",
        "; touch " + pwned,
        "$(touch " + pwned + ")",
        "`touch " + pwned + "`",
        "*",
        "",
        "line\nbreak",
        "a|b&&c>d",
    };
    // The printing program gets the arguments as separate words and writes each one NUL-ended.
    std::vector<const char *> argv = {"/bin/sh", "-c", "printf '%s\\0' \"$@\" > \"$0\"",
                                      out.c_str()};
    // The vector borrows pointers into args, which must stay unchanged until the call returns.
    for (const auto &a : args) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);

    int status = -1;
    ASSERT_EQ(xoq_exec_wait_argv(argv.data(), &status), 0);
    EXPECT_EQ(status, 0);
    std::string expected;
    for (const auto &a : args) {
        expected += a + '\0';
    }
    EXPECT_EQ(readFile(out), expected);
    EXPECT_FALSE(fs::exists(pwned));
}

TEST(ExecReadLine, ReturnsTheFirstLineAndTheExitStatus)
{
    // Only the newline is cut off, so a carriage return stays. No output gives an empty string
    // rather than null, and the caller frees the line in every case.
    struct Row {
        const char *cmd, *line;
        int status;
    } rows[] = {
        {"printf 'first\\nsecond\\n'", "first", 0},
        {"printf 'no line end'", "no line end", 0},
        {"printf 'keeps cr\\r\\n'", "keeps cr\r", 0},
        {"printf '\\n\\n'", "", 0},
        {"exit 3", "", 3},
        {"echo out; exit 5", "out", 5},
        {"kill -TERM $$", "", 128 + 15},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.cmd);
        char *line = nullptr;
        EXPECT_EQ(xoq_exec_read_line(&line, r.cmd), r.status);
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line, r.line);
        free(line);
    }
    // The line pointer is optional; the status is still returned.
    EXPECT_EQ(xoq_exec_read_line(nullptr, "exit 4"), 4);
}

TEST(ExecReadLine, CutsALongLineAt4094Characters)
{
    char *line = nullptr;
    // The status is left out: the writer may die of SIGPIPE once the rest is no longer read.
    (void)xoq_exec_read_line(&line, "head -c 6000 /dev/zero | tr '\\0' a");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line), std::string(4094, 'a'));
    free(line);
}

TEST(ExecWaitArgv, ChildrenDoNotInheritBlockedOrIgnoredSignals)
{
    // A blocked or ignored signal stays so across exec. If the child did not reset both, the shell
    // would outlive its own kill and the status would be 0 instead of 143 for SIGTERM or 141 for
    // SIGPIPE.
    sigset_t term, old_mask;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &term, &old_mask), 0);
    struct sigaction ignore {
    }, old_pipe{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &old_pipe), 0);

    struct Row {
        const char *script;
        int status;
    } rows[] = {{"kill -TERM $$", 128 + SIGTERM}, {"kill -PIPE $$", 128 + SIGPIPE}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.script);
        const char *argv[] = {"/bin/sh", "-c", r.script, nullptr};
        int status = -1;
        EXPECT_EQ(xoq_exec_wait_argv(argv, &status), 0);
        EXPECT_EQ(status, r.status);
    }
    sigaction(SIGPIPE, &old_pipe, nullptr);
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

TEST(ExecWait, AChildWhoseEndCannotBeSeenStillCountsAsCreated)
{
    // With SIGCHLD ignored the kernel reaps children itself and waitpid has nothing to report.
    struct sigaction ignore {
    }, old_chld{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGCHLD, &ignore, &old_chld), 0);
    EXPECT_EQ(xoq_exec_wait("exit 3"), 0);
    const char *argv[] = {"true", nullptr};
    int status = -7;
    // The program may well have run, but its exit code is lost, so this call reports -1 and leaves
    // the status alone. The plain shell call above needs no exit code and still gives 0.
    EXPECT_EQ(xoq_exec_wait_argv(argv, &status), -1);
    EXPECT_EQ(status, -7);
    sigaction(SIGCHLD, &old_chld, nullptr);
}
