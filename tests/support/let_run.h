#ifndef XOQ_TESTS_LET_RUN_H
#define XOQ_TESTS_LET_RUN_H
// How a test sees that nothing more happened (no second signal, no late answer, no further
// attempt). Best is the event that comes instead: the answer to a later request handled after
// the one that must have no effect, or settleQueued() below for what this process has queued.
// letRunFor is the fixed pause left where no such event exists: each use says why.

#include "hang_bound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTest>

inline void letRunFor(int ms)
{
    QTest::qWait(ms);
}

// Runs the event loop until the events queued so far have been handled, and those they queued
// in turn, hops deep: each hop a call queued behind all of them comes back. It orders, it does
// not time: a busy machine makes it slower, never shorter. Timers and other processes are not
// waited for.
inline void settleQueued(int hops = 10)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < hops; ++i) {
        bool reached = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
        while (!reached && timer.elapsed() < hangBoundMs()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
}

#endif
