#include "xoq_logger.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "xoq_data_local.h"
#include "xoq_log.h"
#include "xoq_win32.h"

namespace {

unsigned levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return XOQ_LOG_DEBUG;
    case QtInfoMsg:
        return XOQ_LOG_INFO;
    case QtWarningMsg:
        return XOQ_LOG_WARNING;
    case QtCriticalMsg:
        return XOQ_LOG_ERROR;
    default:
        return XOQ_LOG_FATAL;
    }
}

// "<data root>/YaltoVPN/<name>"; the first part is empty when the root cannot be found.
QString programFolderPath(const char *name)
{
    const char *root = xoq_win32_common_documents();
    return QStringLiteral("%1/%2/%3")
        .arg(root ? QFile::decodeName(root) : QString(), XOQ_PROGRAM_FOLDER_NAME, name);
}

} // namespace

XoqLogger::XoqLogger(QObject *parent, const QString &appType, int tagWidth)
    : QObject(parent), m_appType(appType), m_clock([] { return QDateTime::currentDateTime(); })
{
    xoq_log_set_tag_width(size_t(tagWidth));
    qInstallMessageHandler(&XoqLogger::messageHandler);
    m_rotationTimer.setSingleShot(true);
    m_rotationTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_rotationTimer, &QTimer::timeout, this, &XoqLogger::rotate);
}

XoqLogger::~XoqLogger() = default;

#ifdef XOQ_TEST_SEAMS
void XoqLogger::setClock(Clock clock)
{
    m_clock = std::move(clock);
}
#endif

QString XoqLogger::defaultLogPath()
{
    return programFolderPath(XOQ_LOG_FOLDER_NAME);
}

QString XoqLogger::serviceLogPath()
{
    return programFolderPath(XOQ_SERVICE_LOG_FOLDER_NAME);
}

QString XoqLogger::logFileName(const QString &programName, const QString &programType,
                               const QDate &day)
{
    return QStringLiteral("%1%2_%3.log").arg(programName, programType, day.toString("dd-MM-yyyy"));
}

QString XoqLogger::logFileName(const QString &programName, const QString &programType)
{
    return logFileName(programName, programType, QDate::currentDate());
}

QString XoqLogger::logFilePath(const QString &programName, const QString &programType)
{
    return defaultLogPath() + "/" + logFileName(programName, programType);
}

void XoqLogger::setLogLevel(int level)
{
    xoq_log_set_level(unsigned(qMax(0, level)));
}

void XoqLogger::updateCurrentLogName()
{
    m_currentLogName = logFileName("YaltoVPN", m_appType, now().date());
}

QString XoqLogger::ownLogFilePath(const QString &path)
{
    const QString mark = "_" + QString::number(::geteuid());
    const QString suffix = QStringLiteral(".log");
    if (path.endsWith(suffix)) {
        return path.left(path.size() - suffix.size()) + mark + suffix;
    }
    return path + mark;
}

// Every user of the machine logs into the one shared folder, so the day's file may be another
// user's, or anything planted under its name: it is never written. The program then logs beside
// it to a file of its own, and when that is taken too, to the console alone, which a failed
// start would otherwise leave silent as well.
void XoqLogger::setLogFile(const QString &path)
{
    qDebug() << "setLogFile : " << path;
    const QByteArray folder = QFile::encodeName(logDir);
    QString opened;
    for (const QString &candidate : {path, ownLogFilePath(path)}) {
        if (xoq_log_init("YaltoVPN", QFile::encodeName(candidate).constData(),
                         folder.constData()) == 0) {
            opened = candidate;
            break;
        }
    }
    if (opened.isEmpty()) {
        // The file in use, if any, stays; before the first one only the console is left.
        if (m_logFile.isEmpty() && xoq_log_init("YaltoVPN", nullptr, folder.constData()) != 0) {
            std::fprintf(stderr, "Can't start logging\n");
        }
        qCritical() << "Can't log to" << path;
    } else {
        m_logFile = opened;
        if (opened != path) {
            qWarning() << "Logging to" << opened << "in place of" << path;
        }
    }
    XoqDataLocal::instance()->logFilePath = m_logFile.isEmpty() ? path : m_logFile;
}

qint64 XoqLogger::msecsToNextMidnight(const QDateTime &now)
{
    QDate day = now.date();
    if (now.time() > QTime(0, 0)) {
        day = day.addDays(1);
    }
    const QDateTime midnight(day, QTime(0, 0), now.timeSpec());
    return qMax<qint64>(0, now.msecsTo(midnight));
}

// Armed anew for every midnight, so a day of 23 or 25 hours still switches at midnight.
void XoqLogger::startRotationTimer()
{
    m_rotationTimer.start(int(qMin<qint64>(msecsToNextMidnight(now()), 86400000)));
}

// A timer that fires a little early finds the same day: it is armed again for the rest, so the
// next day's records never go to the old day's file.
void XoqLogger::rotate()
{
    const QString previous = m_currentLogName;
    updateCurrentLogName();
    if (m_currentLogName != previous) {
        setLogFile(logDir + "/" + m_currentLogName);
        clearOldLogs();
    }
    m_rotationTimer.start(int(qBound<qint64>(1, msecsToNextMidnight(now()), 86400000)));
}

void XoqLogger::clearOldLogs()
{
    QDir dir(logDir);
    if (logDir.isEmpty() || !dir.exists()) {
        qWarning() << "The directory does not exist";
        return;
    }
    const QDateTime limit = now().addDays(-2);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.lastModified() < limit) {
            dir.remove(entry.fileName());
        }
    }
}

QByteArray XoqLogger::moduleTag(const QMessageLogContext &context)
{
    // The toolkit's own libraries are built without the source context: their lines name the
    // category they were logged in, so that no journal line is without its writer.
    if (!context.file) {
        if (context.category && *context.category && strcmp(context.category, "default") != 0) {
            return QByteArray(context.category);
        }
        return QByteArrayLiteral("qt");
    }
    QByteArray name(context.file);
    name = name.mid(qMax(name.lastIndexOf('\\'), name.lastIndexOf('/')) + 1);
    const int dot = name.lastIndexOf('.');
    if (dot >= 0) {
        name.truncate(dot);
    }
    return name + ":" + QByteArray::number(context.line);
}

// The text is handed over as data, never as a format. A fatal message is written before the
// toolkit ends the program.
void XoqLogger::messageHandler(QtMsgType type, const QMessageLogContext &context,
                               const QString &text)
{
    const QByteArray tag = moduleTag(context);
    const QByteArray utf8 = text.toUtf8();
    xoq_log_write(tag.constData(), levelOf(type), "%s", utf8.constData());
    if (type == QtFatalMsg && xoq_log_flush() != 0) {
        std::fprintf(stderr, "%s\n", utf8.constData());
    }
    std::fflush(stdout);
    std::fflush(stderr);
}
