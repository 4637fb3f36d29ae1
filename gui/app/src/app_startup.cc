#include "app_startup.h"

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
#include <sys/stat.h>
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

namespace {

const char kLockName[] = "YaltoVPN.lock";

// Without a login session's runtime folder the lock goes to a folder of this user's own in the
// shared temp folder: anyone may create names there, so one they made is never taken.
QString privateLockFolder()
{
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("YaltoVPN-%1").arg(static_cast<qulonglong>(getuid())));
}

QString systemError(const QString &what, int err)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(strerror(err)));
}

// The folder the lock lives in, opened without following a link; -1 with *why when it cannot be
// opened or (for the private folder) belongs to someone else. The private folder is made 0700.
int openLockFolder(QString *why)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const bool shared = runtime.isEmpty();
    const QByteArray folder = shared ? QFile::encodeName(privateLockFolder()) : runtime;
    if (shared && mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        *why = systemError(QStringLiteral("cannot make ") + QString::fromLocal8Bit(folder), errno);
        return -1;
    }
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *why = systemError(QStringLiteral("cannot open ") + QString::fromLocal8Bit(folder), errno);
        return -1;
    }
    struct stat st {};
    if (shared && (fstat(fd, &st) != 0 || st.st_uid != getuid())) {
        *why = QStringLiteral("%1 belongs to another user").arg(QString::fromLocal8Bit(folder));
        close(fd);
        return -1;
    }
    if (shared && (st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
        *why = systemError(QStringLiteral("cannot close ") + QString::fromLocal8Bit(folder), errno);
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString instanceLockPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString folder =
        runtime.isEmpty() ? privateLockFolder() : QString::fromLocal8Bit(runtime);
    return QDir(folder).filePath(QLatin1String(kLockName));
}

InstanceLock acquireInstanceLock(QString *why)
{
    QString reason;
    const int folder = openLockFolder(&reason);
    // Never closed: the lock lives exactly as long as the process.
    const int fd = folder < 0
                       ? -1
                       : openat(folder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (folder >= 0 && fd < 0) {
        reason = systemError(QStringLiteral("cannot open ") + instanceLockPath(), errno);
    }
    if (folder >= 0) {
        close(folder);
    }
    if (fd < 0) {
        if (why) {
            *why = reason;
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
        *why = systemError(QStringLiteral("cannot lock ") + instanceLockPath(), err);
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
    return a_body();
}

} // namespace AppStartup
