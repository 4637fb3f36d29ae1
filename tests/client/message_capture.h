/*
 * Swaps Qt's process-wide message handler for one that appends to the live object's list, and puts
 * the former one back on destruction. The handler is a plain function with no context, so it finds
 * the object through a function-local static. That holds one object, so keep one capture alive at
 * a time.
 */
#ifndef XOQ_TESTS_MESSAGE_CAPTURE_H
#define XOQ_TESTS_MESSAGE_CAPTURE_H

// Records the toolkit messages written while it exists, so tests can check what was logged.
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

class MessageCapture {
  public:
    MessageCapture()
    {
        previous() = qInstallMessageHandler(&MessageCapture::handler);
        active() = this;
    }
    ~MessageCapture()
    {
        // Cleared first, so a message arriving before the handler is restored is dropped.
        active() = nullptr;
        qInstallMessageHandler(previous());
    }

    bool contains(QtMsgType type, const QString &text) const
    {
        for (const auto &m : messages) {
            if (m.first == type && m.second.contains(text)) {
                return true;
            }
        }
        return false;
    }
    // Counts messages of any type, not occurrences: a text found twice in one message adds 1.
    int count(const QString &text) const
    {
        int n = 0;
        for (const auto &m : messages) {
            n += m.second.contains(text) ? 1 : 0;
        }
        return n;
    }

    QList<QPair<QtMsgType, QString>> messages;

  private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (active()) {
            active()->messages.append({type, text});
        }
    }
    static MessageCapture *&active()
    {
        static MessageCapture *capture = nullptr;
        return capture;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};

#endif
