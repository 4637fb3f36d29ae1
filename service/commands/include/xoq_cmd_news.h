#ifndef XOQ_SERVICE_COMMANDS_CMD_NEWS_H
#define XOQ_SERVICE_COMMANDS_CMD_NEWS_H
// "get news": the provider's news, fetched by the session and relayed as this command's result.

#include "xoq_cmd_service_abstract.h"

#include <QJsonDocument>

namespace XoqServiceCommands {

class XoqCmdNews : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    static constexpr int kEmptyNewsCode = -4563;

    explicit XoqCmdNews(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

  signals:
    // The session's news document; fed by the service object.
    void sigReceivedNewsMessage(QJsonDocument news);
    // Asks the session for the news.
    void getNews();

  private:
    void relay(const QJsonDocument &news);

    bool m_relayConnected = false;
};

} // namespace XoqServiceCommands

#endif
