// The relaunched copy of this program must not run the tests again: a start-up hook sees the
// marker the test leaves in the environment, reports how it was started and ends at once.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "xoq_process.h"

namespace {

const char kMarker[] = "XOQ_TEST_RELAUNCH_FD";

[[maybe_unused]] const bool relaunched_copy = [] {
    const char *fd_text = getenv(kMarker);
    if (fd_text == nullptr) {
        return false;
    }
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t words = 0;
    for (char c : cmdline) {
        words += c == '\0';
    }
    std::string report = "words=" + std::to_string(words);
    (void)!write(atoi(fd_text), report.data(), report.size());
    _exit(0);
}();

} // namespace

TEST(Relaunch, StartsItsOwnProgramWithoutArgumentsAndEndsTheCaller)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        setenv(kMarker, std::to_string(fds[1]).c_str(), 1);
        xoq_relaunch_hidden();
        _exit(3); // only reached when the relaunch failed
    }
    close(fds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The copy holds the write end until it ends, so this read ends with it.
    std::string report;
    char buf[64];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        report.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    EXPECT_EQ(report, "words=1");
}
