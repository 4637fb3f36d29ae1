// Interval timers: the table limit, each timer calling its own callback with its own argument,
// deletion that waits for a running callback (and works from inside it). Waits are on
// conditions with a generous deadline, never on fixed sleeps; intervals are 1 ms so that the
// conditions come true quickly. Runs under ThreadSanitizer too (label tsan).
#include "xoq_timer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits until pred holds; false after 10 s.
bool waitFor(const std::function<bool()> &pred)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// The scheduler's state letter of a thread of this process ('R' running, 'S' sleeping, ...).
char threadState(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const size_t nameEnd = text.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < text.size() ? text[nameEnd + 2] : '?';
}

struct Counter {
    std::atomic<int> calls{0};
    std::atomic<void *> lastArg{nullptr};
    static void tick(void *arg)
    {
        auto *self = static_cast<Counter *>(arg);
        self->lastArg.store(arg);
        self->calls.fetch_add(1);
    }
};

TEST(IntervalTimer, FifteenAtMostAndAFreedSlotIsUsableAgain)
{
    std::vector<Counter> counters(XOQ_INTERVAL_TIMERS_MAX + 1);
    std::vector<void *> timers;
    for (int i = 0; i < XOQ_INTERVAL_TIMERS_MAX; ++i) {
        void *t = xoq_interval_timer_create(1, Counter::tick, &counters[i]);
        ASSERT_NE(t, nullptr) << i;
        timers.push_back(t);
    }
    EXPECT_EQ(xoq_interval_timer_create(1, Counter::tick, &counters.back()), nullptr);
    ASSERT_EQ(xoq_interval_timer_delete(timers.front()), 0);
    timers.erase(timers.begin());
    void *again = xoq_interval_timer_create(1, Counter::tick, &counters.back());
    ASSERT_NE(again, nullptr);
    timers.push_back(again);
    EXPECT_TRUE(waitFor([&] { return counters.back().calls.load() >= 2; }))
        << "it fires repeatedly";
    for (void *t : timers) {
        EXPECT_EQ(xoq_interval_timer_delete(t), 0);
    }
    EXPECT_EQ(xoq_interval_timer_create(0, Counter::tick, nullptr), nullptr) << "no interval";
    EXPECT_EQ(xoq_interval_timer_create(1, nullptr, nullptr), nullptr) << "no callback";
}

TEST(IntervalTimer, DeletingOneLeavesTheOthersWithTheirOwnCallbacksAndArguments)
{
    Counter a, b, c;
    void *ta = xoq_interval_timer_create(1, Counter::tick, &a);
    void *tb = xoq_interval_timer_create(1, Counter::tick, &b);
    void *tc = xoq_interval_timer_create(1, Counter::tick, &c);
    ASSERT_TRUE(ta && tb && tc);
    ASSERT_TRUE(waitFor([&] { return a.calls > 0; }));
    ASSERT_EQ(xoq_interval_timer_delete(ta), 0);
    const int aAfterDelete = a.calls.load();
    const int b0 = b.calls.load(), c0 = c.calls.load();
    EXPECT_TRUE(waitFor([&] { return b.calls > b0 + 2 && c.calls > c0 + 2; }));
    EXPECT_EQ(a.calls.load(), aAfterDelete) << "no call after delete returned";
    EXPECT_EQ(b.lastArg.load(), &b);
    EXPECT_EQ(c.lastArg.load(), &c);
    EXPECT_EQ(xoq_interval_timer_delete(ta), -1) << "already gone";
    EXPECT_EQ(xoq_interval_timer_delete(tb), 0);
    EXPECT_EQ(xoq_interval_timer_delete(tc), 0);
    EXPECT_EQ(xoq_interval_timer_delete(tc), -1) << "empty table";
    int unknown = 0;
    EXPECT_EQ(xoq_interval_timer_delete(&unknown), -1);
    void *fresh = xoq_interval_timer_create(1, Counter::tick, &a);
    ASSERT_NE(fresh, nullptr) << "the table is usable after the last delete";
    EXPECT_EQ(xoq_interval_timer_delete(fresh), 0);
}

// The callback blocks until released; delete, called meanwhile, must not return before it ends.
struct Blocking {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, released = false;
    std::atomic<bool> finished{false};
    static void run(void *arg)
    {
        auto *self = static_cast<Blocking *>(arg);
        std::unique_lock<std::mutex> lock(self->m);
        self->entered = true;
        self->cv.notify_all();
        self->cv.wait(lock, [&] { return self->released; });
        self->finished = true;
    }
};

TEST(IntervalTimer, DeleteWaitsForARunningCallback)
{
    auto state = std::make_unique<Blocking>();
    void *t = xoq_interval_timer_create(1, Blocking::run, state.get());
    ASSERT_NE(t, nullptr);
    {
        std::unique_lock<std::mutex> lock(state->m);
        ASSERT_TRUE(state->cv.wait_for(lock, 10s, [&] { return state->entered; }));
    }
    std::atomic<bool> deleteReturned{false};
    std::atomic<bool> finishedWhenReturned{false};
    std::atomic<pid_t> deleterTid{0};
    std::thread deleter([&] {
        deleterTid = gettid();
        EXPECT_EQ(xoq_interval_timer_delete(t), 0);
        finishedWhenReturned = state->finished.load();
        deleteReturned = true;
    });
    // The callback is released only once the deleter is inside the delete: it sleeps nowhere
    // else. A delete that does not wait has returned by then.
    ASSERT_TRUE(waitFor(
        [&] { return deleteReturned || (deleterTid != 0 && threadState(deleterTid) == 'S'); }));
    {
        std::lock_guard<std::mutex> lock(state->m);
        EXPECT_FALSE(deleteReturned.load()) << "delete returned while the callback ran";
        state->released = true;
    }
    state->cv.notify_all();
    deleter.join();
    EXPECT_TRUE(finishedWhenReturned.load());
    state.reset(); // the argument can go now: no callback may touch it
}

struct SelfDeleting {
    void *handle = nullptr;
    std::atomic<int> calls{0};
    std::atomic<int> result{99};
    std::mutex m; // the handle is written after create returns
    static void run(void *arg)
    {
        auto *self = static_cast<SelfDeleting *>(arg);
        std::lock_guard<std::mutex> lock(self->m);
        if (self->calls.fetch_add(1) == 0) {
            self->result = xoq_interval_timer_delete(self->handle);
        }
    }
};

TEST(IntervalTimer, DeleteFromItsOwnCallback)
{
    auto *state = new SelfDeleting;
    {
        std::lock_guard<std::mutex> lock(state->m);
        state->handle = xoq_interval_timer_create(1, SelfDeleting::run, state);
        ASSERT_NE(state->handle, nullptr);
    }
    ASSERT_TRUE(waitFor([&] { return state->result.load() != 99; }));
    EXPECT_EQ(state->result.load(), 0);
    EXPECT_EQ(xoq_interval_timer_delete(state->handle), -1) << "no longer in the table";
    // The timer thread ends by itself; give it the chance to, then check it called only once.
    // (A second call would find calls > 0 and do nothing, so this only shows it stopped.)
    const int calls = state->calls.load();
    Counter probe;
    void *t = xoq_interval_timer_create(1, Counter::tick, &probe);
    ASSERT_TRUE(waitFor([&] { return probe.calls >= 3; }));
    EXPECT_EQ(xoq_interval_timer_delete(t), 0);
    EXPECT_EQ(state->calls.load(), calls) << "no call after the self-delete";
    {
        std::lock_guard<std::mutex> lock(state->m);
    } // the callback has let go of the state
    delete state;
}

} // namespace
