#ifndef XOQ_COMMAND_H
#define XOQ_COMMAND_H
// The command table shared by both programs: every message names one of these commands.

#include <QMap>
#include <QString>
#include <QtGlobal>

enum XoqCommand : qint32 {
    CmdAuthorize = 0,
    CmdConnection = 1,
    CmdStats = 2,
    CmdGetStates = 3,
    CmdGetUserData = 4,
    CmdGetLastConnectionData = 5,
    // 6 names no command; it only keys a parameter list.
    CmdLastConnectionParams = 6,
    CmdCreateAndroidTunnel = 7,
    CmdGetServersList = 8,
    CmdGetNews = 9,
    CmdTapDriver = 10,
    CmdPingServer = 11,
    CmdSendServerData = 12,
    CmdSendBugReport = 13,
    CmdSendSignUpRequest = 14,
    // A message without a "command" member.
    CmdNone = 15,
    // A "command" member whose text names no command of the table.
    CmdUnknown = 16,
};

// Id to name of every command; built once, never changes.
const QMap<XoqCommand, QString> &cmdStrings();

#endif
