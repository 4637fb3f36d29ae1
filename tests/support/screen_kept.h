#ifndef XOQ_TESTS_SCREEN_KEPT_H
#define XOQ_TESTS_SCREEN_KEPT_H
// The offscreen platform never frees its screen, so a test process would end with a leak report
// to match against its suppressions, and matching one symbolizes the whole process: half a
// second per test case on a quiet machine, seconds on a busy one. Kept reachable, the screen is
// no leak at all, and a process that leaks nothing of its own ends at once.

#include <QGuiApplication>
#include <QScreen>

inline void *volatile keptPlatformScreen = nullptr;

inline void keepPlatformScreenReachable()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        keptPlatformScreen = screen->handle();
    }
}

#endif
