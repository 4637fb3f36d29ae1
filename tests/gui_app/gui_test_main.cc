// GoogleTest main for the windowed program's tests: one QApplication for the whole run, Fusion
// style so that nothing depends on the desktop the tests happen to run under.
#include <gtest/gtest.h>

#include "screen_kept.h"

#include <QApplication>
#include <QStyleFactory>

// The offscreen platform plugin never frees its screen; that is the toolkit's, not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    keepPlatformScreenReachable();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
