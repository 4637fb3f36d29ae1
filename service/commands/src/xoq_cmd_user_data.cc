#include "xoq_cmd_user_data.h"

namespace XoqServiceCommands {

XoqCmdUserData::XoqCmdUserData(QObject *parent) : XoqCmdServiceAbstract(CmdGetUserData, parent) {}

void XoqCmdUserData::handle(const QJsonObject *)
{
    const QJsonObject result{{QStringLiteral("user"), m_user},
                             {QStringLiteral("password"), m_password},
                             {QStringLiteral("address"), m_address},
                             {QStringLiteral("port"), int(m_port)}};
    // The password is in it: only the connection that asked may see the answer.
    replyCmd(&result);
}

void XoqCmdUserData::setUserData(QString user, QString password, QString address, uint16_t port)
{
    m_user = user;
    m_password = password;
    m_address = address;
    m_port = port;
}

} // namespace XoqServiceCommands
