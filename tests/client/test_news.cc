// News sorting into new and seen items, and the update notice for a newer version only.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "xoq_news.h"

namespace {

using NewsMap = QMap<QString, QString>;

// Numbers go in as decimal text, because every value of the map is a string. The default url
// serves tests that do not look at it.
NewsMap item(quint32 time, quint64 id, const QString &message, const QString &url = "u")
{
    return {{"timestamp", QString::number(time)},
            {"id", QString::number(id)},
            {"type", "news"},
            {"message", message},
            {"url", url}};
}

// An update entry carries no timestamp, id or message; its type sets it apart from news.
NewsMap update(const QString &version, const QString &url = "https://example.org/get")
{
    return {{"type", "update_version"}, {"version", version}, {"url", url}};
}

TEST(NewsVersion, NewerThanOwnOnly)
{
    // Dots, dashes and commas all separate parts, and a shorter version can be newer: "7" beats
    // "6.2-0". Letters, an empty text, an empty part as in "6..1" and a fourth part are not taken
    // as newer.
    const struct {
        const char *published;
        bool newer;
    } cases[] = {
        {"6.2-1", true},  {"6.3", true},    {"7", true},        {"6.2,1", true},
        {"6.2-0", false}, {"6.1.9", false}, {"5.9", false},     {"beta7", false},
        {"", false},      {"6..1", false},  {"6.2-0-9", false},
    };
    // The tables and update tests are written against this version, so a version change stops here
    // first.
    ASSERT_EQ(XoqNews::appVersion(), "6.2-0");
    for (const auto &c : cases) {
        EXPECT_EQ(XoqNews::isNewerVersion(c.published, "6.2-0"), c.newer) << c.published;
    }
}

TEST(News, UpdateFirstThenNewestToOldest)
{
    XoqNews news;
    QSignalSpy shown(&news, &XoqNews::haveNews);
    QSignalSpy updates(&news, &XoqNews::haveUpdate);

    news.addNewsByList({item(100, 1, "old", "u1"), update("6.3.1", "https://x/dl"),
                        item(300, 3, "newest", "u3"), item(200, 2, "middle", "u2")});
    ASSERT_EQ(updates.count(), 1);
    const DataToUpdate notice = updates[0][0].value<DataToUpdate>();
    // The notice has its own spelling of the version: "6.3.1" gets a leading dash, an underscore
    // for the first dot and a dash for the second.
    EXPECT_EQ(notice.version, "-6_3-1");
    EXPECT_EQ(notice.url, "https://x/dl");
    EXPECT_EQ(notice.flag, 0);

    QStringList seen;
    // Round n reads signal n before asking for the next item, so the first signal must already
    // have come from addNewsByList(). Four rounds show the four entries, and two more show that
    // the end is quiet.
    for (int round = 0; round < 6; ++round) {
        if (shown.count() > round) {
            seen << shown[round][0].toString() + "|" + shown[round][1].toString();
        }
        news.giveNextNews();
    }
    EXPECT_EQ(seen, (QStringList{"New update available|https://x/dl", "newest|u3", "middle|u2",
                                 "old|u1"}));
    EXPECT_EQ(shown.count(), 4) << "after the last item nothing more is signalled";
    EXPECT_FALSE(news.hasNewsOrUpdate());
}

TEST(News, OnlyItemsAfterTheShownMarkerAreNew)
{
    // The marker is time 500 with id 5. Time is compared first and id breaks ties: 500/6 is new,
    // 400/9 is old despite its higher id, and 600/1 is new despite its lower one.
    XoqNews news(nullptr, QDateTime::fromSecsSinceEpoch(500, Qt::UTC), 5);
    news.addNewsByList({item(500, 5, "seen"), item(500, 6, "same time, later id"),
                        item(400, 9, "older"), item(600, 1, "later")});
    QStringList messages;
    for (const auto &n : news.newsList()) {
        messages << n.message;
    }
    EXPECT_EQ(messages, (QStringList{"same time, later id", "later"}));
}

TEST(News, EqualTimesAndRepeatedAnswers)
{
    XoqNews news;
    news.addNewsByList({item(100, 1, "first"), item(100, 2, "second")});
    news.addNewsByList({item(100, 1, "first"), item(100, 2, "second")});
    ASSERT_EQ(news.newsList().size(), 2) << "an item already waiting is not taken again";
    EXPECT_EQ(news.newsList()[0].message, "second") << "the later arrival stands first";
    // The item to show next stands at the end of the list, so of "second", "first" the current
    // text is "first".
    EXPECT_EQ(news.currentText(), "first");
}

TEST(News, MessageTextsAndEmptyNewest)
{
    XoqNews news;
    QSignalSpy shown(&news, &XoqNews::haveNews);
    news.addNewsByList({item(1, 1, "Welcome to PRODUCT_NAME by COMPANY_NAME")});
    EXPECT_EQ(news.currentText(), "Welcome to YaltoVPN by Sarnel");
    // Uses up the waiting item; clearing the spy then lets the next count start from zero.
    news.giveNextNews();
    shown.clear();

    // The newest item has an empty message. It holds back the older one, so there is neither news
    // nor a signal although a text is waiting.
    news.addNewsByList({item(5, 1, "older waits"), item(9, 2, "")});
    EXPECT_FALSE(news.hasNews());
    EXPECT_EQ(shown.count(), 0);

    XoqNews quiet;
    QSignalSpy none(&quiet, &XoqNews::haveNews);
    quiet.giveNextNews();
    EXPECT_EQ(none.count(), 0);
}

TEST(News, OlderUpdateIsNoNotice)
{
    XoqNews news;
    QSignalSpy updates(&news, &XoqNews::haveUpdate);
    news.addNewsByList({update("6.2-0"), update("5.9")});
    EXPECT_EQ(updates.count(), 0);
    EXPECT_FALSE(news.hasUpdate());
}

TEST(UsrMsgQueue, FirstInFirstOut)
{
    UsrMsg queue;
    queue.setMsq("a");
    queue.setMsq("b");
    // Reading takes the text out of the queue, and reading an empty queue gives an empty string.
    EXPECT_EQ(queue.get_dashboard_user_MSG(), "a");
    EXPECT_EQ(queue.get_dashboard_user_MSG(), "b");
    EXPECT_EQ(queue.size(), 0);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.get_dashboard_user_MSG(), "");
}

} // namespace
