// YaltoVPN, the windowed program: one instance per user, then the toolkit, logging, style sheet
// and the application controller, which builds everything else.
#include "app_controller.h"
#include "app_startup.h"
#include "main_window.h"
#include "xoq_client_core.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>

int main(int argc, char **argv)
{
    QString lockProblem;
    const AppStartup::InstanceLock lock = AppStartup::acquireInstanceLock(&lockProblem);
    if (lock == AppStartup::InstanceLock::HeldByOther) {
        return 0;
    }
    qputenv("QT_LOGGING_RULES", "qt.network.ssl.warning=false");
    QApplication app(argc, argv);
    AppStartup::setIdentity(app);
    AppStartup::loadFonts();
    // The data objects live on the stack, after the application object: they save themselves
    // (an unsent bug report among them) while it still exists.
    XoqClientCore core(AppStartup::settingsPath());
    XoqClientForms forms(&core.dataLocal());
    AppStartup::initLogger(app);
    if (lock == AppStartup::InstanceLock::Unavailable) {
        qWarning().noquote() << "Running without the single-instance guard:" << lockProblem;
    }
    if (!AppStartup::loadStyleSheet(app, QStringLiteral(":"))) {
        return 1;
    }
    QApplication::setWindowIcon(
        QIcon(QStringLiteral(":/pics/%1.png").arg(QApplication::applicationName())));

    AppController::setMainWindowFactory(&MainWindow::create);
    AppController::instance()->mainWindow()->show();
    qDebug() << "QApplication initialized";
    const int code = QApplication::exec();

    // The controller holds sockets and widgets: it goes while the application object lives.
    AppController::destroyInstance();
    return code;
}
