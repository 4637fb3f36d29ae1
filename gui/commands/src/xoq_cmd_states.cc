/*
 * Turns state reports that arrive as JSON objects into Qt signals and remembers the last state of
 * three indicators: session, stream and tunnel. handleResult sorts a report by its name: two names
 * are plain events that store nothing, the others are looked up in a table of handlers. A handler
 * stores the new state and emits the signal of that indicator, then emitAllStates compares the
 * three stored states. The combined signals therefore depend on what has been reported since
 * construction or the last forgetStates.
 */
#include "xoq_cmd_states.h"

#include "xoq_cmd_log.h"
#include "xoq_json_params.h"

#include <QDebug>

namespace XoqGuiCommands {

namespace {

const QString &stateNameKey()
{
    static const QString key = XoqJsonParams::toString(XoqJsonParams::StateName);
    return key;
}

// The signal of each state of one indicator.
using Signal = void (XoqCmdStates::*)();
struct StateSignals {
    Signal onFalse, onFalseToTrue, onTrue, onTrueToFalse;

    // The switch has no default, so a compiler can warn when an enumerator is added. False and a
    // value outside the enum both end at onFalse; for kTunnel, True gives sigTunnelCreated.
    Signal of(XoqIndicator::State state) const
    {
        switch (state) {
        case XoqIndicator::FalseToTrue:
            return onFalseToTrue;
        case XoqIndicator::True:
            return onTrue;
        case XoqIndicator::TrueToFalse:
            return onTrueToFalse;
        case XoqIndicator::False:
            break;
        }
        return onFalse;
    }
};

// The initialisers follow the member order of StateSignals: False, FalseToTrue, True, TrueToFalse.
// The signals share one type, so a swapped pair would still compile and announce the wrong state.
const StateSignals kSession{&XoqCmdStates::sigUnauthorized, &XoqCmdStates::sigAuthorizing,
                            &XoqCmdStates::sigAuthorized, &XoqCmdStates::sigUnauthorizing};
const StateSignals kStream{&XoqCmdStates::sigStreamClosed, &XoqCmdStates::sigStreamOpening,
                           &XoqCmdStates::sigStreamOpened, &XoqCmdStates::sigStreamClosing};
const StateSignals kTunnel{&XoqCmdStates::sigTunnelDestroyed, &XoqCmdStates::sigTunnelCreating,
                           &XoqCmdStates::sigTunnelCreated, &XoqCmdStates::sigTunnelDestroying};

// Stores the state and emits its signal.
void setIndicator(XoqCmdStates *states, XoqIndicator *indicator, const StateSignals &sigs,
                  XoqIndicator::State state)
{
    // Stored before the signal goes out, so a directly connected slot already finds the new state.
    // A state reported twice is also emitted twice.
    indicator->state = state;
    emit(states->*sigs.of(state))();
}

} // namespace

XoqCmdStates::XoqCmdStates(QObject *parent)
    : XoqCmdClientAbstract(CmdGetStates, parent),
      m_stream(std::make_unique<XoqIndicator>(XoqIndicator::Type::Stream, XoqIndicator::False)),
      m_session(std::make_unique<XoqIndicator>(XoqIndicator::Type::Session, XoqIndicator::False)),
      m_tunnel(std::make_unique<XoqIndicator>(XoqIndicator::Type::Tunnel, XoqIndicator::False))
{
}

XoqCmdStates::~XoqCmdStates() = default;

void XoqCmdStates::requestStates()
{
    sendCmd();
}

void XoqCmdStates::forgetStates()
{
    // The reset is silent: neither the indicators' own signals nor the combined ones are emitted
    // here.
    for (XoqIndicator *indicator : {m_session.get(), m_stream.get(), m_tunnel.get()}) {
        indicator->state = XoqIndicator::False;
    }
}

const QMap<QString, XoqCmdStates::Handler> &XoqCmdStates::handlers()
{
    static const QMap<QString, Handler> table{
        {QStringLiteral("session"), &XoqCmdStates::sessionHandler},
        {QStringLiteral("tunnel"), &XoqCmdStates::tunnelHandler},
        {QStringLiteral("stream"), &XoqCmdStates::streamHandler},
    };
    return table;
}

void XoqCmdStates::handleResult(const QJsonObject &result)
{
    qDebug() << "Call stateHandler" << XoqCmdLog::redacted(result);
    // This checks presence alone. A value that is not a string passes and becomes an empty text
    // below.
    if (!result.contains(stateNameKey()) || !result.contains(QLatin1String("state"))) {
        qWarning() << "Not found mandatory parameter!";
        return;
    }
    const QString name = result.value(stateNameKey()).toString();
    const QString stateText = result.value(QLatin1String("state")).toString();
    // The two event names return early, because they change no indicator and must not repeat a
    // combined signal.
    if (name == QLatin1String("user_request_state")) {
        userRequestState(stateText);
        return;
    }
    if (name == QLatin1String("server_change_state")) {
        serverChangeState(stateText);
        return;
    }
    const auto it = handlers().constFind(name);
    if (it == handlers().constEnd()) {
        qWarning() << "Not found handler for " << name;
        return;
    }
    (this->*it.value())(XoqIndicator::stateFromString(stateText));
    // Has to follow the handler, which stores the state compared here. With session and stream at
    // True, a tunnel report of True emits sigTunnelCreated and then sigAllIndicatorStatesIsTrue.
    emitAllStates();
}

void XoqCmdStates::handleError(int, const QString &)
{
    XoqCmdLog::warnPayload(*m_currentObject);
}

void XoqCmdStates::sessionHandler(XoqIndicator::State state)
{
    setIndicator(this, m_session.get(), kSession, state);
}

void XoqCmdStates::tunnelHandler(XoqIndicator::State state)
{
    setIndicator(this, m_tunnel.get(), kTunnel, state);
}

void XoqCmdStates::streamHandler(XoqIndicator::State state)
{
    setIndicator(this, m_stream.get(), kStream, state);
}

void XoqCmdStates::userRequestState(const QString &state)
{
    if (state == QLatin1String("Disconnect")) {
        emit sigUserStateDisconnect();
    } else if (state == QLatin1String("Connect")) {
        emit sigUserStateConnect();
    } else {
        qCritical() << "Unknown user state";
    }
}

void XoqCmdStates::serverChangeState(const QString &state)
{
    if (state == QLatin1String("ServerChanged")) {
        emit sigServerChanged();
    } else if (state == QLatin1String("ServerNotChanged")) {
        emit sigServerNotChanged();
    } else {
        qCritical() << "Unknown server changed state";
    }
}

void XoqCmdStates::emitAllStates()
{
    const auto all = [this](XoqIndicator::State s) {
        return m_session->state == s && m_stream->state == s && m_tunnel->state == s;
    };
    // Mixed or transitional states emit nothing. Since the indicators start at False, a first
    // report of False for one of them already emits sigAllIndicatorStatesIsFalse.
    if (all(XoqIndicator::True)) {
        qDebug() << "emit AllStatesIsTrue signal";
        emit sigAllIndicatorStatesIsTrue();
    } else if (all(XoqIndicator::False)) {
        qDebug() << "emit sigAllStatesIsFalse signal";
        emit sigAllIndicatorStatesIsFalse();
    }
}

} // namespace XoqGuiCommands
