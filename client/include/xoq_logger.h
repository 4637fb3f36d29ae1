#ifndef XOQ_LOGGER_H
#define XOQ_LOGGER_H

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

// A program's daily log file in the data root's log folder: names the day's file, points the
// platform library's logging at it, routes every toolkit message into that logging, switches to
// the new day's file at local midnight and removes files older than two days.
class XoqLogger : public QObject {
    Q_OBJECT
  public:
    using Clock = std::function<QDateTime()>;

    XoqLogger(QObject *parent, const QString &appType, int tagWidth);
    ~XoqLogger() override;

    // "<data root>/YaltoVPN/log"; the first part is empty when the root cannot be found.
    static QString defaultLogPath();
    // "<data root>/YaltoVPN/service-log": the service's own logs, where only root writes.
    static QString serviceLogPath();
    // "<program><type>_dd-MM-yyyy.log" for today, or for the given day.
    static QString logFileName(const QString &programName, const QString &programType);
    static QString logFileName(const QString &programName, const QString &programType,
                               const QDate &day);
    static QString logFilePath(const QString &programName, const QString &programType);
    static void setLogLevel(int level);
    // The program's own file beside a day's file someone else holds: the user id before ".log".
    static QString ownLogFilePath(const QString &path);
    // Milliseconds from now to the coming local midnight; 0 at midnight itself.
    static qint64 msecsToNextMidnight(const QDateTime &now);
    static void messageHandler(QtMsgType type, const QMessageLogContext &context,
                               const QString &text);
    // The module tag of a message context: "file:line" of the source file's base name; without
    // a source file, the message's logging category, or "qt" for the toolkit's default one.
    static QByteArray moduleTag(const QMessageLogContext &context);

#ifdef XOQ_TEST_SEAMS
    // Tests set a clock of their own; the default is the local time.
    void setClock(Clock clock);
#endif
    QDateTime now() const { return m_clock(); }

    void updateCurrentLogName();
    void setLogFile(const QString &path);
    void clearOldLogs();
    void startRotationTimer();

    QString logDir;
    QString currentLogName() const { return m_currentLogName; }
    QString appType() const { return m_appType; }

  private:
    void rotate();

    QTimer m_rotationTimer;
    QString m_currentLogName;
    QString m_logFile; // the file logging writes to; empty before the first one opened
    const QString m_appType;
    Clock m_clock;
};

#endif
