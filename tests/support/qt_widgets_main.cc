// GoogleTest main for tests of widgets: a QApplication with the Fusion style exists for the whole
// run, so renderings do not depend on the desktop's style. The platform is offscreen unless the
// environment names another (xcb under xvfb-run for screenshots); listing the tests needs none.
#include <gtest/gtest.h>

#include "screen_kept.h"

#include <QApplication>
#include <QStyleFactory>

// Qt's platform plugins keep their screen objects until the process ends; that is theirs to
// free, not a leak of the code under test. So are the gesture recognizers that QScroller hands to
// Qt's gesture manager, which never frees them. Qt's TLS backend now and then drops the session a
// local HTTPS test server hands over as a connection closes: OpenSSL's objects, freed by neither.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:libqxcb.so\n"
           "leak:libQt5XcbQpa.so\n"
           "leak:libdbus-1.so\n"
           "leak:QScroller::grabGesture\n"
           "leak:libcrypto.so\n";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication app(argc, argv);
    keepPlatformScreenReachable();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
