#ifndef XOQ_TESTNODE_TEST_NODE_H
#define XOQ_TESTNODE_TEST_NODE_H

#include <memory>

#include <QObject>

#include "control_server.h"
#include "http_listener.h"
#include "node_server.h"
#include "peer_state.h"
#include "site_server.h"

namespace testnode {

// The whole peer: a control server and node on one plain HTTP listener, and the web site on a
// TLS listener when a certificate is given. Tests use it in their own event loop, or run it as
// the yalto-testnode program.
class TestNode : public QObject {
    Q_OBJECT
  public:
    explicit TestNode(const PeerConfig &config, QObject *parent = nullptr);
    ~TestNode() override;

    // Opens the listeners; false with a reason in error.
    [[nodiscard]] bool start(QString *error);

    PeerState &state() { return m_state; }
    NodeServer &node() { return m_node; }
    const PeerConfig &config() const { return m_config; }
    QString address() const { return m_config.address.toString(); }
    quint16 port() const;
    quint16 sitePort() const;

    // Closes the control server's port and drops its connections: a "closed port" from now on.
    void closeControlPort();

  signals:
    void served(const QString &route);

  private:
    [[nodiscard]] bool startSite(QString *error);
    PeerReply serve(ControlServer &server, const HttpRequest &request);

    PeerConfig m_config;
    PeerState m_state;
    ControlServer m_control;
    SiteServer m_site;
    NodeServer m_node;
    std::unique_ptr<HttpListener> m_controlListener;
    std::unique_ptr<HttpListener> m_siteListener;
};

} // namespace testnode

#endif
