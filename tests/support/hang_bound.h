#ifndef XOQ_TESTS_HANG_BOUND_H
#define XOQ_TESTS_HANG_BOUND_H
// How long a test waits for something that is bound to happen: long enough that only a hang runs
// past it, however busy the machine (a child process to start, an answer to come, a window to
// show). A waiting test ends as soon as its condition holds, so a generous bound costs nothing
// when all is well. XOQ_TEST_TIME_SCALE (a positive number, 1 by default) stretches every bound
// on a machine slower still, such as one under a sanitizer and a full load at once.

#include <cstdlib>

#if __has_include(<QTest>)
#include <QTest>
#define XOQ_TESTS_HANG_BOUND_HAS_QTEST 1
#endif

inline double testTimeScale()
{
    const char *text = std::getenv("XOQ_TEST_TIME_SCALE");
    const double scale = text ? std::atof(text) : 1.0;
    return scale > 0 ? scale : 1.0;
}

// Thirty seconds by default, scaled.
inline int hangBoundMs(int ms = 30000)
{
    return int(ms * testTimeScale());
}

#ifdef XOQ_TESTS_HANG_BOUND_HAS_QTEST
// Runs the event loop until the condition holds; false only when the bound passed first.
template <typename Condition>
[[nodiscard]] bool waitUntil(Condition condition, int boundMs = hangBoundMs())
{
    return QTest::qWaitFor(condition, boundMs);
}
#endif

#endif // XOQ_TESTS_HANG_BOUND_H
