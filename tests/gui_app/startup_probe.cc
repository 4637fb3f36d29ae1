// The program's start-up and end around a body of this probe's own, in a process of its own:
// "keep <text>" builds the controller, puts the text in the bug-report form and lets the event
// loop end as a closed window would; "show" prints the form's text as the next start finds it.
#include "app_controller.h"
#include "app_startup.h"
#include "xoq_bug_report_data.h"

#include "screen_kept.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    keepPlatformScreenReachable();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString text = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    return AppStartup::runProgram(app, [&] {
        if (mode == QLatin1String("keep")) {
            const AppController controller;
            XoqBugReportData::instance()->setMessage(text);
            QTimer::singleShot(0, &app, &QApplication::quit);
            return QApplication::exec();
        }
        QTextStream(stdout) << "message " << XoqBugReportData::instance()->message() << '\n';
        return 0;
    });
}
