#ifndef XOQ_NODE_PROBE_H
#define XOQ_NODE_PROBE_H

#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <memory>

#include "xoq_clock.h"

// Asks a node, while the service waits between two attempts, whether its program answers: a bare
// HTTP request on a connection of its own, with no session, no key and no log line. Any byte back
// is an answer; a refusal, a reset or silence for the period is none. What the answers mean is
// the connection policy's to say.
class XoqNodeProbe : public QObject {
    Q_OBJECT
  public:
    static constexpr int kPeriodMs = 1000;

    // On the clock's alarms; the clock outlives the probe.
    explicit XoqNodeProbe(XoqClock &clock, QObject *parent = nullptr);
    ~XoqNodeProbe() override;

    // Probes address:port once every period until stop(), the first at once; a running probe
    // moves to the new node.
    void start(const QString &address, quint16 port);
    void stop();
    bool running() const { return m_running; }

  signals:
    // Once a probe: whether the node answered within the period.
    void probed(bool answered);

  private:
    void probe();
    void finish(bool answered);

    const std::unique_ptr<XoqAlarm> m_period;
    QTcpSocket m_socket;
    QString m_address;
    quint16 m_port = 0;
    bool m_running = false;
    // A probe went out and has had no answer yet.
    bool m_pending = false;
};

#endif
