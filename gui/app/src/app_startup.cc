#include "app_startup.h"

#include "app_controller.h"
#include "app_style_sheet_handler.h"
#include "xoq_client_core.h"
#include "xoq_logger.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace AppStartup {

namespace {

const char *const kFonts[] = {
    "Roboto-Regular",     "Roboto-Bold",   "Roboto-Light",    "Roboto-Medium",
    "Roboto-Thin",        "Ubuntu-Bold",   "Ubuntu-Light",    "Ubuntu-Medium",
    "Ubuntu-Regular",     "Blinker-Black", "Blinker-Bold",    "Blinker-ExtraBold",
    "Blinker-ExtraLight", "Blinker-Light", "Blinker-Regular", "Blinker-SemiBold",
    "Blinker-Thin",
};

} // namespace

QString instanceLockPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("YaltoVPN.lock"));
    }
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("YaltoVPN-%1.lock").arg(static_cast<qulonglong>(getuid())));
}

InstanceLock acquireInstanceLock(QString *why)
{
    const QByteArray path = QFile::encodeName(instanceLockPath());
    // Never closed: the lock lives exactly as long as the process.
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why) {
            *why = QStringLiteral("cannot open %1: %2")
                       .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(strerror(errno)));
        }
        return InstanceLock::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return InstanceLock::Acquired;
    }
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) {
        return InstanceLock::HeldByOther;
    }
    if (why) {
        *why = QStringLiteral("cannot lock %1: %2")
                   .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(strerror(err)));
    }
    return InstanceLock::Unavailable;
}

bool isFirstInstance()
{
    return acquireInstanceLock() != InstanceLock::HeldByOther;
}

void loadFonts()
{
    for (const char *name : kFonts) {
        QFontDatabase::addApplicationFont(
            QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(name)));
    }
}

QString settingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation))
        .filePath(QCoreApplication::organizationName() + QLatin1Char('/') +
                  QCoreApplication::applicationName() + QStringLiteral(".conf"));
}

void setIdentity(QApplication &app)
{
    app.setOrganizationName(QStringLiteral("Sarnel"));
    app.setOrganizationDomain(QStringLiteral(XOQ_ORGANIZATION_DOMAIN));
    app.setApplicationName(QStringLiteral("YaltoVPN"));
    app.setApplicationVersion(QStringLiteral("6.2-0"));
}

void initLogger(QApplication &app)
{
    auto *logger = new XoqLogger(&app, QStringLiteral("GUI"), 10);
    logger->updateCurrentLogName();
    logger->logDir = XoqLogger::defaultLogPath();
    logger->setLogFile(QStringLiteral("%1/%2").arg(logger->logDir, logger->currentLogName()));
    logger->startRotationTimer();
}

bool loadStyleSheet(QApplication &app, const QString &root)
{
    const QString path = root + QLatin1Char('/') + QStringLiteral("main_%1.css").arg("desktop");
    try {
        // The handler logs why a sheet cannot be read; point sizes come back as pixels of this
        // screen, so the window keeps its size at any density.
        app.setStyleSheet(AppStyleSheetHandler::readStyleSheet(path));
    } catch (const QString &) {
        return false;
    }
    return true;
}

int runProgram(QApplication &app, const std::function<int()> &a_body)
{
    setIdentity(app);
    loadFonts();
    // The data objects live here, after the application object: they save themselves (an unsent
    // bug report among them) while it still exists.
    XoqClientCore core(settingsPath());
    XoqClientForms forms(&core.dataLocal());
    initLogger(app);
    if (!loadStyleSheet(app, QStringLiteral(":"))) {
        return 1;
    }
    QApplication::setWindowIcon(
        QIcon(QStringLiteral(":/pics/%1.png").arg(QApplication::applicationName())));
    const int code = a_body();
    // The controller holds sockets and widgets: it goes while the application object lives.
    AppController::destroyInstance();
    return code;
}

} // namespace AppStartup
