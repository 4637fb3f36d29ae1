#ifndef XOQ_GUI_COMMANDS_CMD_NEWS_H
#define XOQ_GUI_COMMANDS_CMD_NEWS_H
// "get news": the provider's news items, each a map of member to text.

#include "xoq_cmd_client_abstract.h"

#include <QList>
#include <QMap>

using XoqNewsList = QList<QMap<QString, QString>>;

namespace XoqGuiCommands {

class XoqCmdNews : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdNews(QObject *parent = nullptr);

    void requestNews();

  signals:
    void sigGotNews(QList<QMap<QString, QString>> news);

  protected:
    void handleResult(const QJsonObject &result) override;
    // An error means there is no news to show: nothing to do.
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
