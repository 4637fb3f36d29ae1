// GoogleTest main for tests of Qt classes: a QCoreApplication exists for the whole run, so that
// sockets, timers and queued signals work inside the test cases (QTest::qWaitFor spins its loop).
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
