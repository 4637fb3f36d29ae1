// The windowed program's ":/data.xml" as the build makes it, and the program-wide news that
// leaves its update notice in the local data.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include "message_capture.h"
#include "xoq_gui_tables.h"
#include "xoq_data_local.h"
#include "xoq_news.h"
#include "xoq_servers_data.h"
#include "test_client_core.h"

namespace {

TEST(BuiltInGuiData, TitleAndSiteFromTheBuild)
{
    QTemporaryDir dir;
    XoqServersData servers;
    MessageCapture log;
    XoqDataLocal local(dir.filePath("YaltoVPN.conf"), XoqDataLocal::kBuiltInDataPath, &servers);
    EXPECT_EQ(local.title, "YaltoVPN");
    EXPECT_FALSE(local.urlSite.isEmpty()) << "sign-up requests need the site's host";
    EXPECT_FALSE(local.urlSite.contains('/'));
    EXPECT_TRUE(local.cdbServers.isEmpty());
    EXPECT_TRUE(log.contains(QtDebugMsg, "[DL] Inside tag 'data' unknown tag  \"sign_up\""));
}

TEST(ProgramNews, UpdateNoticeReachesTheLocalData)
{
    TestClientCore clientCore;
    XoqNews *news = XoqNews::instance();
    EXPECT_EQ(news, XoqNews::instance());
    news->addNewsByList({{{"type", "update_version"}, {"version", "7.0-1"}, {"url", "u"}}});
    EXPECT_EQ(XoqDataLocal::instance()->updateData.version, "-7_0-1");
    EXPECT_EQ(XoqDataLocal::instance()->updateData.url, "u");
}

} // namespace

// The languages list names each language as its speakers write it: Qt's locale data is the
// reference, with the capital a list item starts with (English and Chinese aside, which the data
// names by their American and Simplified variants).
TEST(LanguageNames, EachLanguageIsNamedInItsOwnWords)
{
    for (QLocale::Language language : {QLocale::French, QLocale::Russian, QLocale::Ukrainian,
                                       QLocale::Korean, QLocale::Thai, QLocale::Khmer}) {
        QString own = QLocale(language).nativeLanguageName();
        own[0] = own[0].toUpper();
        EXPECT_EQ(Utils::languageNativeName(language).toStdString(), own.toStdString())
            << QLocale::languageToString(language).toStdString();
    }
}
