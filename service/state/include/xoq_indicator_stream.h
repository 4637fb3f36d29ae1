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
    XoqState *m_disconnected = nullptr;
    XoqState *m_handshakeRequest = nullptr;
    XoqState *m_handshakeReply = nullptr;
    XoqState *m_channelsOpen = nullptr;
    XoqState *m_networkError = nullptr;
    XoqState *m_serviceProvided = nullptr;
    XoqState *m_netconfigProvided = nullptr;
};

#endif
