// GoogleTest main for tests of Qt classes: a QCoreApplication exists for the whole run, so that
// sockets, timers and queued signals work inside the test cases (QTest::qWaitFor spins its loop).
#include <gtest/gtest.h>

#include <QCoreApplication>

// Qt's TLS backend now and then drops the session a server hands over as a connection closes
// (seen with the local HTTPS test servers): objects OpenSSL made for Qt, freed by neither. The C
// library's own uses of OpenSSL (random bytes, one cipher) are tested under the plain main, where
// no such exception applies.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libcrypto.so\n";
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
