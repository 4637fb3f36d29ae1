/*
 * Holds the single table that turns command ids into wire names and, searched by value, names back
 * into ids. Names must therefore stay unique: of two equal ones the reverse search would return
 * the lower id. An id left out makes commandToString throw.
 */
#include "xoq_command.h"

const QMap<XoqCommand, QString> &cmdStrings()
{
    static const QMap<XoqCommand, QString> table{
        {CmdAuthorize, QStringLiteral("authorize")},
        {CmdConnection, QStringLiteral("connection")},
        {CmdStats, QStringLiteral("stats")},
        {CmdGetStates, QStringLiteral("get states")},
        {CmdGetUserData, QStringLiteral("get user data")},
        {CmdGetLastConnectionData, QStringLiteral("get last connection data")},
        {CmdCreateAndroidTunnel, QStringLiteral("create android tunnel")},
        {CmdGetServersList, QStringLiteral("get servers list")},
        {CmdGetNews, QStringLiteral("get news")},
        {CmdTapDriver, QStringLiteral("tap driver")},
        {CmdPingServer, QStringLiteral("ping server")},
        {CmdSendServerData, QStringLiteral("send server data")},
        {CmdSendBugReport, QStringLiteral("send bug report")},
        {CmdSendSignUpRequest, QStringLiteral("send sign up request")},
    };
    return table;
}
