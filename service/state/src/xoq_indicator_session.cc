/*
 * Lays out the login steps inside the value states and the edges allowed between them. The base
 * must build the value states before steps are added, and the steps must exist before the table
 * copies their pointers. A full round goes from cdbLogouted through cdbHSRequested and
 * cdbHSReplied to cdbLogined, then by logoutRequest back to cdbLogouted.
 */
#include "xoq_indicator_session.h"

XoqIndicatorSession::XoqIndicatorSession(QObject *parent) : XoqIndicatorStateAbstract(parent) {}

void XoqIndicatorSession::initStates(QState *parent, const QString &typeName)
{
    XoqIndicatorStateAbstract::initStates(parent, typeName);
    m_cdbLogouted = addSubState(QStringLiteral("_cdbLogouted"), stateFalse());
    m_networkErr = addSubState(QStringLiteral("_networkErr"), stateFalse(), true);
    // The parent is True although the name begins with "sessionTrueToFalse", so moving here from
    // cdbLogined reports no new value.
    m_logoutRequest =
        addSubState(QStringLiteral("_logoutRequest"), stateTrue(), stateTrueToFalse());
    m_cdbHSRequested = addSubState(QStringLiteral("_cdbHSRequested"), stateFalseToTrue());
    m_cdbHSReplied = addSubState(QStringLiteral("_cdbHSReplied"), stateFalseToTrue());
    m_cdbLogined = addSubState(QStringLiteral("_cdbLogined"), stateTrue());
    // Only False is entered by default; the table's edges into other groups name a step directly.
    stateFalse()->setInitialState(m_cdbLogouted);
    initAllowedTransitions();
}

void XoqIndicatorSession::initAllowedTransitions()
{
    /* clang-format off */
    addAllowedTransitions({
        {m_cdbLogouted,    m_cdbHSRequested},
        {m_cdbHSRequested, m_cdbHSReplied},
        {m_cdbHSRequested, m_networkErr},
        {m_cdbHSReplied,   m_cdbLogined},
        {m_cdbHSReplied,   m_cdbLogouted},
        {m_cdbHSReplied,   m_networkErr},
        {m_networkErr,     m_cdbLogouted},
        {m_networkErr,     m_cdbHSRequested},
        {m_cdbLogined,     m_logoutRequest},
        {m_logoutRequest,  m_cdbLogouted},
    });
    /* clang-format on */
}
