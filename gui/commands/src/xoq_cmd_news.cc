#include "xoq_cmd_news.h"

#include <QDebug>
#include <QJsonArray>

#include <cmath>

namespace XoqGuiCommands {

namespace {

// A number becomes the text of its integer part; any other value its text (empty for
// non-texts). Numbers beyond the 64-bit range are written out rather than cast, which would be
// undefined for such outside input.
QString newsText(const QJsonValue &value)
{
    if (!value.isDouble()) {
        return value.toString();
    }
    const double whole = std::trunc(value.toDouble());
    constexpr double kInt64Bound = 9223372036854775808.0; // 2^63
    if (whole > -kInt64Bound && whole < kInt64Bound) {
        return QString::number(static_cast<qint64>(whole));
    }
    return QString::number(whole, 'f', 0);
}

} // namespace

XoqCmdNews::XoqCmdNews(QObject *parent) : XoqCmdClientAbstract(CmdGetNews, parent) {}

void XoqCmdNews::requestNews()
{
    const QJsonObject params;
    sendCmd(&params);
}

void XoqCmdNews::handleResult(const QJsonObject &result)
{
    const QJsonValue list = result.value(QLatin1String("news_list"));
    if (!list.isArray()) {
        qCritical() << "Bad response from service";
        return;
    }
    XoqNewsList news;
    for (const QJsonValue &item : list.toArray()) {
        if (!item.isObject()) {
            qCritical() << "Error parse QJsonValue to QJsonObject";
            qCritical() << "Error parse response from service";
            return;
        }
        const QJsonObject obj = item.toObject();
        QMap<QString, QString> entry;
        for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
            entry.insert(it.key(), newsText(it.value()));
        }
        news.append(entry);
    }
    emit sigGotNews(news);
}

void XoqCmdNews::handleError(int, const QString &) {}

} // namespace XoqGuiCommands
