#ifndef XOQ_NEWS_H
#define XOQ_NEWS_H

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>

#include "xoq_data_to_update.h"

// Keeps the news items the user has not yet seen and the update notice for a newer version, and
// hands out one notice at a time: the update first, then the items from the newest to the oldest.
class XoqNews : public QObject {
    Q_OBJECT
  public:
    struct NewsItem {
        QDateTime time;
        quint64 id = 0;
        qint32 type = 2;
        QString url;
        QString message;
    };

    // The marker is the newest item already shown; items not after it are dropped.
    explicit XoqNews(QObject *parent = nullptr, const QDateTime &lastNewsTime = QDateTime(),
                     quint64 lastNewsId = 0);
    // The program's one instance (XoqClientForms); its update notices go into the local data.
    static XoqNews *instance();

    bool hasUpdate() const { return !m_updateData.version.isEmpty(); }
    bool hasNews() const;
    bool hasNewsOrUpdate() const { return hasUpdate() || hasNews(); }
    QString currentText() const;
    QString currentUrl() const;
    DataToUpdate updateData() const { return m_updateData; }
    const QList<NewsItem> &newsList() const { return m_newsList; }

    // Whether a published version text is newer than ours ("6.2-0" form, parts split at . , -).
    static bool isNewerVersion(const QString &published, const QString &own);
    static QString appVersion();

  signals:
    void haveNews(QString message, QString url);
    void haveUpdate(DataToUpdate data);

  public slots:
    void giveNextNews();
    void addNewsByList(QList<QMap<QString, QString>> listNews);

  private:
    void offerItem(const NewsItem &item);
    void offerUpdate(const QMap<QString, QString> &map);
    void emitCurrent();

    DataToUpdate m_updateData;
    QDateTime m_lastNewsTime;
    quint64 m_lastNewsId = 0;
    QList<NewsItem> m_newsList;
};

// A first-in, first-out queue of message texts.
class UsrMsg {
  public:
    void setMsq(const QString &text);
    QString get_dashboard_user_MSG();
    int size() const;
    bool isEmpty() const;

  private:
    QList<QString> m_queue;
};

#endif
