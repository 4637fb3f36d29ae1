/*
 * Lays out the steps of the stream's connection inside the value states, and the edges allowed
 * between them. The base builds the value states first, then the steps are made, then the table is
 * filled from their pointers. The forward path is handshakeRequest, handshakeReply, channelsOpen,
 * serviceProvided and netconfigProvided, and only the last of these lies in True.
 */
#include "xoq_indicator_stream.h"

XoqIndicatorStream::XoqIndicatorStream(QObject *parent) : XoqIndicatorStateAbstract(parent) {}

void XoqIndicatorStream::initStates(QState *parent, const QString &typeName)
{
    XoqIndicatorStateAbstract::initStates(parent, typeName);
    m_disconnected = addSubState(QStringLiteral("_disconnected"), stateFalse());
    m_handshakeRequest = addSubState(QStringLiteral("_handshakeRequest"), stateFalseToTrue());
    m_handshakeReply = addSubState(QStringLiteral("_handshakeReply"), stateFalseToTrue());
    m_channelsOpen = addSubState(QStringLiteral("_channelsOpen"), stateFalseToTrue());
    // Lying in False, this step makes a failure report False, and going on to disconnected reports
    // nothing more.
    m_networkError = addSubState(QStringLiteral("_networkError"), stateFalse(), true);
    // Still FalseToTrue: the indicator turns True only once netconfigProvided is entered.
    m_serviceProvided = addSubState(QStringLiteral("_serviceProvided"), stateFalseToTrue());
    m_netconfigProvided = addSubState(QStringLiteral("_netconfigProvided"), stateTrue());
    stateFalse()->setInitialState(m_disconnected);
    initAllowedTransitions();
}

void XoqIndicatorStream::initAllowedTransitions()
{
    /* clang-format off */
    addAllowedTransitions({
        {m_disconnected,      m_handshakeRequest},
        {m_handshakeRequest,  m_handshakeReply},
        {m_handshakeRequest,  m_networkError},
        {m_handshakeRequest,  m_disconnected},
        {m_handshakeReply,    m_channelsOpen},
        {m_handshakeReply,    m_networkError},
        {m_handshakeReply,    m_disconnected},
        {m_channelsOpen,      m_serviceProvided},
        {m_channelsOpen,      m_disconnected},
        {m_channelsOpen,      m_networkError},
        {m_serviceProvided,   m_netconfigProvided},
        {m_serviceProvided,   m_networkError},
        {m_serviceProvided,   m_disconnected},
        {m_netconfigProvided, m_networkError},
        {m_netconfigProvided, m_disconnected},
        {m_networkError,      m_handshakeRequest},
        {m_networkError,      m_disconnected},
    });
    /* clang-format on */
}
