#ifndef XOQ_INDICATOR_STREAM_H
#define XOQ_INDICATOR_STREAM_H
// The "stream" indicator: the stream to the VPN node, up to the service and the network
// configuration it provides.

#include "xoq_indicator_state_abstract.h"

class XoqIndicatorStream : public XoqIndicatorStateAbstract {
    Q_OBJECT
  public:
    explicit XoqIndicatorStream(QObject *parent = nullptr);

    void initStates(QState *parent, const QString &typeName) override;

    XoqState *disconnected() const { return m_disconnected; }
    XoqState *handshakeRequest() const { return m_handshakeRequest; }
    XoqState *handshakeReply() const { return m_handshakeReply; }
    XoqState *channelsOpen() const { return m_channelsOpen; }
    XoqState *networkError() const { return m_networkError; }
    XoqState *serviceProvided() const { return m_serviceProvided; }
    XoqState *netconfigProvided() const { return m_netconfigProvided; }

  protected:
    void initAllowedTransitions() override;

  private:
    XoqState *m_disconnected = nullptr;      // not owned: a state of the machine
    XoqState *m_handshakeRequest = nullptr;  // not owned: a state of the machine
    XoqState *m_handshakeReply = nullptr;    // not owned: a state of the machine
    XoqState *m_channelsOpen = nullptr;      // not owned: a state of the machine
    XoqState *m_networkError = nullptr;      // not owned: a state of the machine
    XoqState *m_serviceProvided = nullptr;   // not owned: a state of the machine
    XoqState *m_netconfigProvided = nullptr; // not owned: a state of the machine
};

#endif
