/*
 * Collects news items and update notices from string maps and offers them one at a time through
 * signals. addNewsByList() sorts a batch into the two kinds, then announces the current text and
 * link; a pending update takes precedence over news. Items wait in a list ordered by time, and the
 * newest, at the end, is shown first. giveNextNews() dismisses what is shown and moves the marker
 * of the last seen time and id, which offerItem() uses to refuse items already passed. A separate
 * small queue hands out user messages in the order they came.
 */
#include "xoq_news.h"

#include "xoq_shared.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>

namespace {

void registerNewsTypes()
{
    // Registering the type by name lets DataToUpdate travel through queued signal connections.
    qRegisterMetaType<DataToUpdate>("DataToUpdate");
}

struct Version {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// Parts split at ".", "," and "-"; a missing part or one that is not a number counts 0.
Version parseVersion(const QString &text)
{
    // For example "1.4-beta" gives 1, 4, 0, because toInt() returns 0 for text; parts after the
    // third are ignored.
    static const QRegularExpression separators("[.,-]");
    const QStringList parts = text.split(separators);
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        numbers[i] = parts[i].toInt();
    }
    return {numbers[0], numbers[1], numbers[2]};
}

XoqNews::NewsItem itemFromMap(const QMap<QString, QString> &map)
{
    XoqNews::NewsItem item;
    // A missing or unreadable timestamp becomes 0, that is the start of 1970, so such an item
    // sorts before dated ones.
    item.time = QDateTime::fromSecsSinceEpoch(map.value("timestamp").toUInt(), Qt::UTC);
    item.id = map.value("id").toULongLong();
    item.type = map.value("type") == QLatin1String("update_version") ? 1 : 2;
    item.url = map.value("url");
    item.message = map.value("message");
    // The placeholders are filled in before the item is stored, so currentText() can hand out the
    // message as it stands.
    item.message.replace("PRODUCT_NAME", "YaltoVPN");
    item.message.replace("COMPANY_NAME", "Sarnel");
    return item;
}

} // namespace

// Runs the registration when the QCoreApplication is constructed, before its event loop can
// deliver a queued signal.
Q_COREAPP_STARTUP_FUNCTION(registerNewsTypes)

XoqNews::XoqNews(QObject *parent, const QDateTime &lastNewsTime, quint64 lastNewsId)
    : QObject(parent), m_lastNewsTime(lastNewsTime), m_lastNewsId(lastNewsId)
{
}

QString XoqNews::appVersion()
{
    return QStringLiteral(XOQ_APP_VERSION);
}

bool XoqNews::isNewerVersion(const QString &published, const QString &own)
{
    const Version p = parseVersion(published);
    const Version o = parseVersion(own);
    // The first part that differs decides, compared as numbers: 1.10.0 is newer than 1.9.5 because
    // 10 > 9. Equal versions are not newer.
    if (p.major != o.major) {
        return p.major > o.major;
    }
    if (p.minor != o.minor) {
        return p.minor > o.minor;
    }
    return p.patch > o.patch;
}

bool XoqNews::hasNews() const
{
    // Looks at the newest item alone: when its message is empty this is false, even if older items
    // wait behind it.
    return !m_newsList.isEmpty() && !m_newsList.last().message.isEmpty();
}

QString XoqNews::currentText() const
{
    if (hasUpdate()) {
        return tr("New update available");
    }
    return m_newsList.isEmpty() ? QString() : m_newsList.last().message;
}

QString XoqNews::currentUrl() const
{
    if (hasUpdate()) {
        return m_updateData.url;
    }
    return m_newsList.isEmpty() ? QString() : m_newsList.last().url;
}

// An item already waiting (same time and id, from an earlier answer) is not taken twice.
void XoqNews::offerItem(const NewsItem &item)
{
    // The id breaks ties between items of the same second: with the marker at time 100 and id 7,
    // an item at 100 with id 8 passes and one with id 7 does not.
    const bool afterMarker =
        item.time > m_lastNewsTime || (item.time == m_lastNewsTime && item.id > m_lastNewsId);
    if (!afterMarker) {
        return;
    }
    for (const NewsItem &held : m_newsList) {
        if (held.time == item.time && held.id == item.id) {
            return;
        }
    }
    // Keeps the list in ascending time, which currentText(), currentUrl() and giveNextNews() rely
    // on when they take the last entry as the newest.
    int pos = 0;
    while (pos < m_newsList.size() && m_newsList[pos].time < item.time) {
        ++pos;
    }
    m_newsList.insert(pos, item);
}

void XoqNews::offerUpdate(const QMap<QString, QString> &map)
{
    const QString published = map.value("version");
    if (!isNewerVersion(published, appVersion())) {
        return;
    }
    const Version v = parseVersion(published);
    m_updateData.flag = 0;
    // Version 2.5.1 is stored as "-2_5-1"; receivers of haveUpdate get this form, not the dotted
    // one.
    m_updateData.version = QStringLiteral("-%1_%2-%3").arg(v.major).arg(v.minor).arg(v.patch);
    m_updateData.url = map.value("url");
}

void XoqNews::emitCurrent()
{
    if (hasNewsOrUpdate()) {
        emit haveNews(currentText(), currentUrl());
    }
}

void XoqNews::addNewsByList(QList<QMap<QString, QString>> listNews)
{
    for (const QMap<QString, QString> &map : listNews) {
        if (map.value("type") == QLatin1String("update_version")) {
            offerUpdate(map);
        } else {
            offerItem(itemFromMap(map));
        }
    }
    // Announced once after the whole batch, so listeners see the final choice and not each item in
    // turn.
    emitCurrent();
    if (hasUpdate()) {
        emit haveUpdate(m_updateData);
    }
}

void XoqNews::giveNextNews()
{
    // A pending update is dismissed first and leaves the news and the marker untouched; the item
    // behind it is then announced by emitCurrent(). Otherwise the marker moves to the removed
    // item, so the same item in a later batch is refused.
    if (hasUpdate()) {
        m_updateData.version.clear();
    } else if (!m_newsList.isEmpty()) {
        const NewsItem newest = m_newsList.takeLast();
        m_lastNewsTime = newest.time;
        m_lastNewsId = newest.id;
    }
    emitCurrent();
}

void UsrMsg::setMsq(const QString &text)
{
    qDebug() << "[UsrMsg::setMsq] " << text;
    m_queue.append(text);
}

QString UsrMsg::get_dashboard_user_MSG()
{
    // Reading removes the oldest message; an empty queue gives an empty string.
    const QString text = m_queue.isEmpty() ? QString() : m_queue.takeFirst();
    qDebug() << "[UsrMsg::get_dashboard_user_MSG]" << text;
    return text;
}

int UsrMsg::size() const
{
    qDebug() << "[UsrMsg::size] " << m_queue.size();
    return m_queue.size();
}

bool UsrMsg::isEmpty() const
{
    const bool empty = m_queue.isEmpty();
    qDebug() << empty;
    return empty;
}

XoqNews *XoqNews::instance()
{
    return XoqShared<XoqNews>::get("XoqNews");
}
