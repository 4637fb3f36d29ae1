/*
 * Joins the three indicator regions and the user-request region in one running machine. The
 * constructor builds the states, connects each region's stateChanged to setIndicatorState and
 * starts the machine last. From then on an entered value state leads to setIndicatorState, which
 * stores the value in the cache and emits it. indicators() later copies the cached values into
 * long-lived objects for callers that need the current picture.
 */
#include "xoq_state_machine.h"

#include <algorithm>

#include "xoq_shared.h"

XoqStateMachine::XoqStateMachine(QObject *parent)
    : QObject(parent), m_session(new XoqIndicatorSession(this)),
      m_stream(new XoqIndicatorStream(this)), m_tunnel(new XoqIndicatorTunnel(this))
{
    // The toolkit refuses a machine whose own children run in parallel, so one parallel state
    // holds the four regions and is the machine's only child.
    m_regions = new QState(QState::ParallelStates, &m_machine);
    // The machine needs an initial state to start; entering this one enters all four regions
    // together.
    m_machine.setInitialState(m_regions);
    // Each entry costs the default 1, so the three indicators' values are never evicted.
    m_cache.setMaxCost(100);
    m_session->initStates(m_regions, QStringLiteral("session"));
    m_stream->initStates(m_regions, QStringLiteral("stream"));
    m_tunnel->initStates(m_regions, QStringLiteral("tunnel"));

    const QString request = QStringLiteral("statesRequest");
    m_userRequest = new XoqState(request, m_regions);
    m_userRequestDisconnect = new XoqState(request + QLatin1String("Disconnect"), m_userRequest);
    m_userRequestConnect = new XoqState(request + QLatin1String("Connect"), m_userRequest);
    m_userRequest->setInitialState(m_userRequestDisconnect);

    m_indicators.reserve(3);
    // The position in this array is the type number, so the order must match XoqIndicator::Type
    // and the switch in indicator().
    const XoqIndicatorStateAbstract *regions[] = {m_session, m_stream, m_tunnel};
    for (int type = 0; type < 3; ++type) {
        m_lastValues[type] =
            new XoqIndicator(static_cast<XoqIndicator::Type>(type), XoqIndicator::False, this);
        // Connected before the start, so the first entry into each False state is recorded and
        // reported too.
        connect(regions[type], &XoqIndicatorStateAbstract::stateChanged, this,
                [this, type](XoqIndicator::State state) { setIndicatorState(type, state); });
    }
    m_machine.start();
}

// The states go with the machine member, before the indicator objects that report their entries.
XoqStateMachine::~XoqStateMachine() = default;

XoqStateMachine *XoqStateMachine::instance()
{
    return XoqShared<XoqStateMachine>::get("XoqStateMachine");
}

XoqIndicatorStateAbstract *XoqStateMachine::indicator(XoqIndicator::Type type) const
{
    switch (type) {
    case XoqIndicator::Type::Session:
        return m_session;
    case XoqIndicator::Type::Stream:
        return m_stream;
    case XoqIndicator::Type::Tunnel:
        return m_tunnel;
    }
    return nullptr;
}

bool XoqStateMachine::isUserRequestConnect() const
{
    // False until the event loop has run the start, even though Disconnect is not active yet
    // either.
    return m_userRequestConnect->active();
}

XoqState *XoqStateMachine::findState(const QString &name) const
{
    for (XoqState *s : {m_userRequest, m_userRequestDisconnect, m_userRequestConnect}) {
        if (s->name() == name) {
            return s;
        }
    }
    // The steps' suffixes differ across the regions, so a suffix alone names one step too.
    for (int type = 0; type < 3; ++type) {
        // Regions are asked in type order, and the first match wins. "_networkErr" finds the
        // session's step and not the stream's "_networkError", because the whole end of the name
        // must match.
        if (XoqState *s = indicator(static_cast<XoqIndicator::Type>(type))->findState(name)) {
            return s;
        }
    }
    return nullptr;
}

XoqState *XoqStateMachine::findState(const QString &typeName, const QString &suffix) const
{
    for (int type = 0; type < 3; ++type) {
        const XoqIndicatorStateAbstract *region = indicator(static_cast<XoqIndicator::Type>(type));
        if (region->typeName() == typeName) {
            // The suffix has to start with an underscore, so "session" with "sessionFalse" gives
            // null although that state exists. The user-request region is not searched here.
            return suffix.startsWith(QLatin1Char('_')) ? region->findState(suffix) : nullptr;
        }
    }
    return nullptr;
}

QStringList XoqStateMachine::activeStateNames() const
{
    QStringList names;
    for (QAbstractState *s : m_machine.configuration()) {
        // The parallel state is a plain QState without a name of this kind, so it is left out.
        // Right after the start the list has 11 names: three for each indicator region, such as
        // "stream", "streamFalse" and "streamFalse_disconnected", and two for the request.
        if (auto *named = qobject_cast<XoqState *>(s)) {
            names.append(named->name());
        }
    }
    // The configuration is a set without a fixed order; sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

const QList<XoqIndicator *> &XoqStateMachine::indicators()
{
    // The same list is refilled on each call, so a reference from an earlier call sees the new
    // contents.
    m_indicators.clear();
    for (int type : m_cache.keys()) {
        // setIndicatorState accepts any int as type; this test keeps others from indexing past the
        // three objects.
        if (type >= 0 && type < 3) {
            m_lastValues[type]->state = *m_cache.object(type);
            m_indicators.append(m_lastValues[type]);
        }
    }
    return m_indicators;
}

QSignalTransition *XoqStateMachine::addUserRequestConnectTransition(const QObject *sender,
                                                                    const char *signal)
{
    // The transition starts at Disconnect, so the signal has no effect while the request is
    // already Connect.
    return m_userRequestDisconnect->addTransition(sender, xoqSignalSignature(signal).constData(),
                                                  m_userRequestConnect);
}

QSignalTransition *XoqStateMachine::addUserRequestDisconnectTransition(const QObject *sender,
                                                                       const char *signal)
{
    return m_userRequestConnect->addTransition(sender, xoqSignalSignature(signal).constData(),
                                               m_userRequestDisconnect);
}

void XoqStateMachine::setIndicatorState(int type, int state)
{
    // The cache owns the new value and deletes the one it replaces. Storing comes before the
    // signal, so a receiver that calls indicators() already finds the new value.
    m_cache.insert(type, new XoqIndicator::State(static_cast<XoqIndicator::State>(state)));
    const XoqIndicator changed(static_cast<XoqIndicator::Type>(type),
                               static_cast<XoqIndicator::State>(state));
    emit stateChanged(changed);
}
