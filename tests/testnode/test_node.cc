/*
 * Joins the parts of the test peer into one object over a shared state and configuration. One
 * listener serves both control and stream requests, chosen by path, and a second serves the web
 * site over TLS. After each request the route just recorded is announced through the served
 * signal. Nothing listens until start() is called.
 */
#include "test_node.h"

#include <QFile>

namespace testnode {

TestNode::TestNode(const PeerConfig &config, QObject *parent)
    : QObject(parent), m_config(config),
      m_control(m_state, m_config, [this] { return qMakePair(address(), port()); }),
      m_site(m_state), m_node(m_state, m_config)
{
    m_controlListener = std::make_unique<HttpListener>([this](const HttpRequest &request) {
        PeerReply reply = NodeServer::isStreamPath(request.path) ? m_node.handle(request)
                                                                 : m_control.handle(request);
        // Relies on the handler having appended its record; last() on an empty list is not
        // allowed. Directly connected slots run before the reply goes back to the listener.
        emit served(m_state.requests.last().route);
        return reply;
    });
    m_siteListener = std::make_unique<HttpListener>([this](const HttpRequest &request) {
        PeerReply reply = m_site.handle(request);
        emit served(m_state.requests.last().route);
        return reply;
    });
}

TestNode::~TestNode() = default;

bool TestNode::start(QString *error)
{
    // The TUN comes first, so when it cannot be opened no port is opened either.
    if (!m_node.openTun(error) ||
        !m_controlListener->start(m_config.address, m_config.port, error)) {
        return false;
    }
    return m_config.certificateFile.isEmpty() || startSite(error);
}

bool TestNode::startSite(QString *error)
{
    QFile certificateFile(m_config.certificateFile);
    QFile keyFile(m_config.keyFile);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the site's certificate or key");
        return false;
    }
    const QSslCertificate certificate(&certificateFile, QSsl::Pem);
    // Only an RSA key is read; a PEM key of another type comes out null and is refused below.
    const QSslKey key(&keyFile, QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) {
        *error = QStringLiteral("the site's certificate or key is not PEM (RSA)");
        return false;
    }
    // Set before listening starts, so that the first connection already finds the certificate and
    // key.
    m_siteListener->setTls(certificate, key);
    return m_siteListener->start(m_config.siteAddress, m_config.sitePort, error);
}

// Asked of the listener, because a configured port of 0 gets its real number only on listening.
quint16 TestNode::port() const
{
    return m_controlListener->serverPort();
}

quint16 TestNode::sitePort() const
{
    return m_siteListener->serverPort();
}

// Stream requests arrive through this listener too; the site's listener is not touched.
void TestNode::closeControlPort()
{
    m_controlListener->shutdown();
}

} // namespace testnode
