#ifndef XOQ_GUI_COMMANDS_CMD_STATES_H
#define XOQ_GUI_COMMANDS_CMD_STATES_H
// The windowed program's "get states" command: keeps its own copy of the service's three
// indicators and turns every received result into one connection-state signal.

#include "xoq_cmd_client_abstract.h"
#include "xoq_indicator.h"

#include <memory>

namespace XoqGuiCommands {

class XoqCmdStates : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdStates(QObject *parent = nullptr);
    ~XoqCmdStates() override;

    // Asks for every state; the service also pushes each later change.
    void requestStates();
    // Sets every indicator back to "false" without a signal: after the link to the service broke
    // nothing of the old states holds, and a service met again reports its own.
    void forgetStates();

    XoqIndicator *streamIndicator() const { return m_stream.get(); }
    XoqIndicator *tunnelIndicator() const { return m_tunnel.get(); }
    XoqIndicator *sessionIndicator() const { return m_session.get(); }

  signals:
    void sigAuthorizing();
    void sigAuthorized();
    void sigUnauthorizing();
    void sigUnauthorized();
    void sigTunnelCreated();
    void sigTunnelDestroyed();
    void sigTunnelCreating();
    void sigTunnelDestroying();
    void sigStreamOpened();
    void sigStreamOpening();
    void sigStreamClosed();
    void sigStreamClosing();
    void sigAllIndicatorStatesIsFalse();
    void sigAllIndicatorStatesIsTrue();
    void sigUserStateConnect();
    void sigUserStateDisconnect();
    void sigServerChanged();
    void sigServerNotChanged();

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;

  private:
    using Handler = void (XoqCmdStates::*)(XoqIndicator::State);
    static const QMap<QString, Handler> &handlers();

    void sessionHandler(XoqIndicator::State state);
    void tunnelHandler(XoqIndicator::State state);
    void streamHandler(XoqIndicator::State state);
    void userRequestState(const QString &state);
    void serverChangeState(const QString &state);
    void emitAllStates();

    // The object's own copy of the service's indicators, held for its lifetime.
    const std::unique_ptr<XoqIndicator> m_stream;
    const std::unique_ptr<XoqIndicator> m_session;
    const std::unique_ptr<XoqIndicator> m_tunnel;
};

} // namespace XoqGuiCommands

#endif
