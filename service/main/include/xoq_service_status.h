#ifndef XOQ_SERVICE_STATUS_H
#define XOQ_SERVICE_STATUS_H
// The connection's state in one line for the service manager ("systemctl status" shows it):
// follows the three indicators and the user's request, and hands the line on whenever it
// changes, as sd_notify's STATUS= by default.

#include <QObject>
#include <QString>

#include <functional>

#include "xoq_indicator.h"

class XoqStateMachine;

class XoqServiceStatus : public QObject {
    Q_OBJECT
  public:
    using Sink = std::function<void(const QString &status)>;

    // machine is not owned and must outlive this object. The first line goes out at once.
    explicit XoqServiceStatus(XoqStateMachine *machine, Sink sink = notifyServiceManager,
                              QObject *parent = nullptr);

    QString status() const { return m_status; }
    // "STATUS=<status>" to the service manager; nothing where none listens.
    static void notifyServiceManager(const QString &status);

  private:
    void onIndicator(const XoqIndicator &indicator);
    void update();

    XoqStateMachine *m_machine; // not owned
    Sink m_sink;
    XoqIndicator::State m_states[3] = {XoqIndicator::False, XoqIndicator::False,
                                       XoqIndicator::False};
    QString m_status;
};

#endif
