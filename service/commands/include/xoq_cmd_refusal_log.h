#ifndef XOQ_CMD_REFUSAL_LOG_H
#define XOQ_CMD_REFUSAL_LOG_H
// The log of the connections the command channel refuses. Anyone may connect as fast as they
// like, so the first refusal after a quiet second is logged at once and the later ones are
// counted: a second after each line, the refusals it did not stand for are written as one line
// with their count, whether or not another comes. A flood thus writes one line a second, and its
// last second is in the log as soon as that second is over.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>

class XoqCmdRefusalLog : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDefaultLineIntervalMs = 1000;

    explicit XoqCmdRefusalLog(int lineIntervalMs = kDefaultLineIntervalMs,
                              QObject *parent = nullptr);

    // Counts one refused connection and why it was refused.
    void note(const QString &reason);
    // Refusals noted that no line stands for yet.
    qint64 unlogged() const { return m_unlogged; }

  private:
    // A line for one refusal and `more` before it that no line stood for.
    void writeLine(const QString &reason, qint64 more);
    void onIntervalOver();

    // Runs for the interval after each line; while it does, refusals are only counted.
    QTimer m_interval;
    QString m_lastReason;
    qint64 m_unlogged = 0;
};

#endif
