// YaltoVPN, the windowed program: one instance per user, then the toolkit, logging, style sheet
// and the application controller, which builds everything else.
#include "app_controller.h"
#include "app_startup.h"
#include "main_window.h"

#include <QApplication>
#include <QDebug>

#include <cstdio>
#include <cstring>

namespace {

// Answered before the toolkit starts, so they work without a display (and without a second
// instance's lock in the way). Every other argument is the toolkit's to read.
bool answerInformationRequest(int argc, char **argv, int *exitCode)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            printf("Usage: YaltoVPN [--help | --version] [Qt options]\n"
                   "\n"
                   "The YaltoVPN window: signs in, chooses a server and connects through the\n"
                   "YaltoVPN service, which must be installed (YaltoVPNService install).\n"
                   "\n"
                   "  --help       show this help and exit\n"
                   "  --version    show the version and exit\n");
            *exitCode = 0;
            return true;
        }
        if (strcmp(argv[i], "--version") == 0 || strcmp(argv[i], "-V") == 0) {
            printf("YaltoVPN %s\n", XOQ_PROGRAM_VERSION);
            *exitCode = 0;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    int exitCode = 0;
    if (answerInformationRequest(argc, argv, &exitCode)) {
        return exitCode;
    }
    QString lockProblem;
    const AppStartup::InstanceLock lock = AppStartup::acquireInstanceLock(&lockProblem);
    if (lock == AppStartup::InstanceLock::HeldByOther) {
        return 0;
    }
    qputenv("QT_LOGGING_RULES", "qt.network.ssl.warning=false");
    QApplication app(argc, argv);
    return AppStartup::runProgram(app, [&lock, &lockProblem] {
        if (lock == AppStartup::InstanceLock::Unavailable) {
            qWarning().noquote() << "Running without the single-instance guard:" << lockProblem;
        }
        // It holds sockets and widgets: it goes at the end of this body, while the application
        // object and the data objects still live.
        AppController controller(&MainWindow::create);
        controller.mainWindow()->show();
        qDebug() << "QApplication initialized";
        return QApplication::exec();
    });
}
