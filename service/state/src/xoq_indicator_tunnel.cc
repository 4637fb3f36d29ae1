/*
 * Lays out the tunnel's three steps, one each in False, True and TrueToFalse, and the edges
 * between them. The value states must be built before the steps, and the steps before the table.
 */
#include "xoq_indicator_tunnel.h"

XoqIndicatorTunnel::XoqIndicatorTunnel(QObject *parent) : XoqIndicatorStateAbstract(parent) {}

void XoqIndicatorTunnel::initStates(QState *parent, const QString &typeName)
{
    XoqIndicatorStateAbstract::initStates(parent, typeName);
    m_tunDisabled = addSubState(QStringLiteral("_tunDisabled"), stateFalse());
    m_tunEnabled = addSubState(QStringLiteral("_tunEnabled"), stateTrue());
    // The parked tunnel counts as TrueToFalse, so parking and resuming each report a change.
    m_tunIdle = addSubState(QStringLiteral("_tunIdle"), stateTrueToFalse());
    stateFalse()->setInitialState(m_tunDisabled);
    initAllowedTransitions();
}

void XoqIndicatorTunnel::initAllowedTransitions()
{
    /* clang-format off */
    addAllowedTransitions({
        {m_tunDisabled, m_tunEnabled},
        {m_tunEnabled,  m_tunIdle},
        {m_tunEnabled,  m_tunDisabled},
        {m_tunIdle,     m_tunEnabled},
        {m_tunIdle,     m_tunDisabled},
    });
    /* clang-format on */
}
