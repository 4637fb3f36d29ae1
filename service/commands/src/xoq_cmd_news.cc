#include "xoq_cmd_news.h"

#include <QJsonArray>

namespace XoqServiceCommands {

XoqCmdNews::XoqCmdNews(QObject *parent) : XoqCmdServiceAbstract(CmdGetNews, parent) {}

void XoqCmdNews::handle(const QJsonObject *)
{
    // One relay for the life of the object, so every answer of the session is sent once.
    if (!m_relayConnected) {
        m_relayConnected = true;
        connect(this, &XoqCmdNews::sigReceivedNewsMessage, this, &XoqCmdNews::relay);
    }
    emit getNews();
}

void XoqCmdNews::relay(const QJsonDocument &news)
{
    const QJsonArray items = news.array();
    if (items.isEmpty()) {
        sendError(kEmptyNewsCode, QStringLiteral("Empty news list"));
        return;
    }
    const QJsonObject result{{QStringLiteral("news_list"), items}};
    sendCmd(&result);
}

} // namespace XoqServiceCommands
