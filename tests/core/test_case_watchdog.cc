// The watchdog every test program carries (tests/support/case_watchdog.cc): a case still running
// past its bound stops the run, naming the case and printing where its thread stands. The case
// below hangs on purpose, so the program's own run leaves it out; the check beside it in
// CMakeLists.txt runs it alone, with a bound of one second.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

TEST(CaseWatchdog, DISABLED_AWaitThatNothingEnds)
{
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> held(lock);
    never.wait(held, [] { return false; });
}
