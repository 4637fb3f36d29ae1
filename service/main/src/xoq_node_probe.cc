/*
 * Asks a node over TCP, once a period, whether it answers, and emits the result as probed. Each
 * round first ends the one before as unanswered, then connects anew; m_pending lets a round report
 * once at most.
 */
#include "xoq_node_probe.h"

#include <QNetworkProxy>

XoqNodeProbe::XoqNodeProbe(XoqClock &clock, QObject *parent)
    : QObject(parent), m_period(clock.makeAlarm("node probe"))
{
    m_socket.setProxy(QNetworkProxy::NoProxy);
    connect(m_period.get(), &XoqAlarm::ring, this, &XoqNodeProbe::probe);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        const QByteArray request =
            "HEAD / HTTP/1.1\r\nHost: " + m_address.toLatin1() + "\r\nConnection: close\r\n\r\n";
        m_socket.write(request);
    });
    // The first bytes back count as an answer, whatever they say.
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { finish(true); });
    connect(&m_socket, &QAbstractSocket::errorOccurred, this, [this] { finish(false); });
}

XoqNodeProbe::~XoqNodeProbe()
{
    // The socket outlives this body, and its signals must not reach a half-destroyed object.
    m_socket.disconnect(this);
}

void XoqNodeProbe::start(const QString &address, quint16 port)
{
    if (m_running && address == m_address && port == m_port) {
        return;
    }
    stop();
    m_address = address;
    m_port = port;
    m_running = true;
    m_period->setIn(0);
}

void XoqNodeProbe::stop()
{
    m_running = false;
    m_pending = false;
    m_period->stop();
    m_socket.abort();
}

void XoqNodeProbe::probe()
{
    if (!m_running) {
        return;
    }
    // A probe still waiting when the next is due had no answer in time; whoever hears of it
    // may stop the probes.
    finish(false);
    if (!m_running) {
        return;
    }
    m_period->setIn(kPeriodMs);
    m_pending = true;
    m_socket.connectToHost(m_address, m_port);
}

void XoqNodeProbe::finish(bool answered)
{
    if (!m_pending) {
        return;
    }
    // Cleared before the abort and the signal, so neither a socket signal nor a listener that
    // calls stop() can report this probe twice.
    m_pending = false;
    m_socket.abort();
    emit probed(answered);
}
