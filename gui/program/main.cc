// YaltoVPN, the windowed program: one instance per user, then the toolkit, logging, style sheet
// and the application controller, which builds everything else.
#include "app_controller.h"
#include "app_startup.h"
#include "main_window.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char **argv)
{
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
