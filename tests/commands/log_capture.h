/*
 * Replaces Qt's message handler for the object's lifetime and stores each message instead of
 * passing it on. The handler is a plain function, so it finds its object through one static
 * pointer; keep only one capture alive at a time.
 */
#ifndef XOQ_TESTS_LOG_CAPTURE_H
#define XOQ_TESTS_LOG_CAPTURE_H
// Collects the Qt messages written while it lives, so tests can check what a log line says and
// what it must never say.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogCapture {
  public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::handler)) { current() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    bool contains(const QString &text) const { return all().contains(text); }
    bool contains(QtMsgType type, const QString &text) const
    {
        for (int i = 0; i < lines.size(); ++i) {
            if (types.at(i) == type && lines.at(i).contains(text)) {
                return true;
            }
        }
        return false;
    }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int count(const QString &text) const
    {
        int n = 0;
        for (const QString &l : lines) {
            n += l.contains(text) ? 1 : 0;
        }
        return n;
    }
    QString all() const { return lines.join(QLatin1Char('\n')); }
    void clear()
    {
        lines.clear();
        types.clear();
    }

    // Parallel lists: the type at index i belongs to the line at index i, so append and clear them
    // together.
    QStringList lines;
    QList<QtMsgType> types;

  private:
    static LogCapture *&current()
    {
        static LogCapture *instance = nullptr;
        return instance;
    }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &msg)
    {
        if (LogCapture *self = current()) {
            self->lines.append(msg);
            self->types.append(type);
        }
    }

    QtMessageHandler m_previous;
};

#endif
