#ifndef XOQ_SERVICE_COMMANDS_CMD_USER_DATA_H
#define XOQ_SERVICE_COMMANDS_CMD_USER_DATA_H
// "get user data": the credentials and node of the current connection. The answer holds the
// password, so it goes back to the connection that asked and to no other.

#include "xoq_cmd_service_abstract.h"

#include <QString>

#include <cstdint>

namespace XoqServiceCommands {

class XoqCmdUserData : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdUserData(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

    // Replaces all four fields.
    void setUserData(QString user, QString password, QString address, uint16_t port);

    QString user() const { return m_user; }
    QString address() const { return m_address; }
    uint16_t port() const { return m_port; }

  signals:
    // Declared for listeners to come; nothing emits it.
    void usrDataChanged(QString address, ushort a_port);

  private:
    QString m_user;
    QString m_password;
    QString m_address;
    uint16_t m_port = 0;
};

} // namespace XoqServiceCommands

#endif
