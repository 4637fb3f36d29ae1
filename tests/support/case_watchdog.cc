// A case that runs past its bound is a hang, whatever it waits on: a condition variable nobody
// signals, a join on a thread that never ends, a loop of waits that each end in time but never
// end. The run stops there, naming the case and printing where its thread stands, instead of
// sitting until CTest's time-out for the whole program cuts it without a word of where.
//
// The bound is XOQ_TEST_CASE_BOUND_S seconds (120 by default; a program whose cases take longer
// says so through xoq_test_case_bound), stretched by XOQ_TEST_TIME_SCALE as every wait is. A
// timer of the kernel's signals the case's own thread, so the stack printed is the one that
// hangs, and no thread of the watchdog's is there when a case forks (a child would inherit the
// locks such a thread holds, without the thread).
#include "hang_bound.h"

#include <gtest/gtest.h>

#include <execinfo.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The kernel's field for the thread a timer signals, under its documented name where the C
// library's headers lack it.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

// The sanitizers' own stack printer, symbolised, where a sanitizer's run-time is linked in.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

constexpr int kDefaultBoundS = 120;

// What the signal handler says: made before the case starts, as a handler may not format.
char hangLine[512];
char stopLine[512];

void say(const char *text)
{
    (void)!write(STDERR_FILENO, text, strlen(text));
}

// On the case's own thread, once its bound has passed; never returns.
void stopTheRun(int)
{
    say(hangLine);
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
    } else {
        void *frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    }
    say(stopLine);
    abort();
}

int boundSeconds()
{
    const char *text = std::getenv("XOQ_TEST_CASE_BOUND_S");
    const int seconds = text ? std::atoi(text) : 0;
    return int((seconds > 0 ? seconds : kDefaultBoundS) * testTimeScale());
}

class CaseWatchdog : public ::testing::EmptyTestEventListener {
  public:
    CaseWatchdog() : m_boundS(boundSeconds())
    {
        struct sigaction action = {};
        action.sa_handler = stopTheRun;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
        // The thread that makes the watchdog, before main, is the one that runs the cases.
        sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event.sigev_notify_thread_id = gettid();
        m_armed = timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0;
    }
    ~CaseWatchdog() override
    {
        if (m_armed) {
            timer_delete(m_timer);
        }
    }

    void OnTestStart(const ::testing::TestInfo &info) override
    {
        std::snprintf(hangLine, sizeof hangLine,
                      "\n[ HANG     ] %s.%s is still running after %d s, its bound "
                      "(XOQ_TEST_CASE_BOUND_S): a hang. Its thread stands here:\n",
                      info.test_suite_name(), info.name(), m_boundS);
        std::snprintf(stopLine, sizeof stopLine, "[ HANG     ] %s.%s: the run stops here\n",
                      info.test_suite_name(), info.name());
        set(m_boundS);
    }
    void OnTestEnd(const ::testing::TestInfo &) override { set(0); }

  private:
    // Zero disarms the timer.
    void set(int seconds)
    {
        if (m_armed) {
            itimerspec when = {};
            when.it_value.tv_sec = seconds;
            (void)timer_settime(m_timer, 0, &when, nullptr);
        }
    }

    const int m_boundS;
    timer_t m_timer{};
    bool m_armed = false;
};

// GoogleTest owns its listeners and deletes them at the end of the run.
[[maybe_unused]] const bool kWatched = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog);
    return true;
}();

} // namespace
