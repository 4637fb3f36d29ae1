#include "xoq_service_status.h"

#include <systemd/sd-daemon.h>

#include "xoq_state.h"
#include "xoq_state_machine.h"

namespace {

using State = XoqIndicator::State;

// What a person asks of a VPN first: is it up, and if not, is it on its way up or down.
QString summary(const State states[3], bool connectRequested)
{
    const bool allUp = states[0] == XoqIndicator::True && states[1] == XoqIndicator::True &&
                       states[2] == XoqIndicator::True;
    const bool anyUp = states[0] != XoqIndicator::False || states[1] != XoqIndicator::False ||
                       states[2] != XoqIndicator::False;
    const bool tunnelKept = states[2] != XoqIndicator::False;
    if (connectRequested) {
        if (allUp) {
            return QStringLiteral("Connected");
        }
        // The tunnel stays while the stream is made again: nothing leaves outside it meanwhile.
        return tunnelKept && states[1] != XoqIndicator::True ? QStringLiteral("Reconnecting")
                                                             : QStringLiteral("Connecting");
    }
    return anyUp ? QStringLiteral("Disconnecting") : QStringLiteral("Disconnected");
}

} // namespace

XoqServiceStatus::XoqServiceStatus(XoqStateMachine *machine, Sink sink, QObject *parent)
    : QObject(parent), m_machine(machine), m_sink(std::move(sink))
{
    connect(m_machine, &XoqStateMachine::stateChanged, this, &XoqServiceStatus::onIndicator);
    // activeChanged, not entered: a state counts as active only after its entered signal.
    connect(m_machine->userRequestConnect(), &QAbstractState::activeChanged, this,
            &XoqServiceStatus::update);
    update();
}

void XoqServiceStatus::notifyServiceManager(const QString &status)
{
    sd_notify(0, ("STATUS=" + status).toUtf8().constData());
}

void XoqServiceStatus::onIndicator(const XoqIndicator &indicator)
{
    const int type = int(indicator.type);
    if (type >= 0 && type < 3) {
        m_states[type] = indicator.state;
        update();
    }
}

void XoqServiceStatus::update()
{
    const QString text =
        QStringLiteral("%1 (session %2, stream %3, tunnel %4)")
            .arg(summary(m_states, m_machine->isUserRequestConnect()),
                 XoqIndicator::stateToString(m_states[0]), XoqIndicator::stateToString(m_states[1]),
                 XoqIndicator::stateToString(m_states[2]));
    if (text != m_status) {
        m_status = text;
        m_sink(m_status);
    }
}
