#ifndef XOQ_REPLY_GUARDS_H
#define XOQ_REPLY_GUARDS_H

#include <QNetworkReply>
#include <QObject>
#include <QTimer>

#include <functional>

// Aborts its reply when the time-out expires; a child of the reply, so it never outlives it.
// A reply found already closed restarts the shared client (queued), which aborts every other
// pending request of the program.
class XoqReplyTimeout : public QObject {
    Q_OBJECT
  public:
    // The time-outs the programs' requests use by default.
    static constexpr int kSessionMs = 10000;
    static constexpr int kNewsMs = 10000;
    static constexpr int kNodeListMs = 15000;
    static constexpr int kSignUpMs = 30000;

    XoqReplyTimeout(QNetworkReply *reply, int timeoutMs);

  private:
    QTimer m_timer;
};

// Bounds a reply's body: a reply announcing or receiving more than the limit is aborted and
// marked, so that its handler reports it instead of reading it.
class XoqReplyBodyLimit : public QObject {
    Q_OBJECT
  public:
    // Sets the limit of a reply, replacing any earlier one.
    static void attach(QNetworkReply *reply, qint64 maxBytes);
    // Whether the reply was aborted for its size.
    static bool exceeded(const QNetworkReply *reply);
    // The whole body into out, false (out empty) when it was or is over the reply's limit.
    [[nodiscard]] static bool read(QNetworkReply *reply, QByteArray &out);

  private:
    XoqReplyBodyLimit(QNetworkReply *reply, qint64 maxBytes);
    void check(qint64 bytes);

    QNetworkReply *const m_reply; // not owned: the reply is this guard's parent
    qint64 m_maxBytes;
};

// For a reply adapter whose request could not be built (no reply to watch): runs report, which
// emits the adapter's error signal, from the event loop as a real failure would come, so the
// caller has connected its handlers by then; then deletes the adapter, which has no reply to go
// with.
void xoqReportUnsentRequest(QObject *adapter, std::function<void()> report);

#endif
