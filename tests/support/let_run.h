#ifndef XOQ_TESTS_LET_RUN_H
#define XOQ_TESTS_LET_RUN_H
// The one fixed pause the tests take: the event loop runs for ms milliseconds while the test
// watches, so that it can then say that nothing more happened in that time (no second signal, no
// late answer, no further attempt) or how often something did. A test that waits for something
// that will happen waits on that condition instead (QTest::qWaitFor, QSignalSpy::wait).

#include <QTest>

inline void letRunFor(int ms)
{
    QTest::qWait(ms);
}

#endif
