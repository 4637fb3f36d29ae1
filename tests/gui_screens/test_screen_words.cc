// The window's words in each shipped language: the connection button names what it does, the
// texts whose source keys are misspelt read right, nothing is left in English after a language
// change, and a failed servers list says what to do without naming the product's hosts.
#include "app_controller.h"
#include "app_language_controller.h"
#include "app_properties.h"
#include "app_style_sheet_handler.h"
#include "bug_report_screen_base.h"
#include "custom_placement_button.h"
#include "hang_bound.h"
#include "login_screen_layout.h"
#include "main_screen_layout.h"
#include "main_screen.h"
#include "main_window.h"
#include "news_feed_widget.h"
#include "program_window_fixture.h"
#include "screenshot.h"
#include "sign_in_screen.h"
#include "sign_up_screen.h"
#include "test_client_core.h"
#include "utils.h"
#include "xoq_server_connection_info.h"
#include "xoq_client_core.h"
#include "xoq_news.h"

#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>

namespace {

constexpr int kConnected = static_cast<int>(ConnectionState::Connected);
constexpr int kDisconnected = static_cast<int>(ConnectionState::Disconnected);

template <class W> W *child(QWidget *a_screen, const char *a_name)
{
    W *widget = a_screen->findChild<W *>(a_name);
    EXPECT_NE(widget, nullptr) << a_name;
    return widget;
}

class ScreenWords : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    }
    void SetUp() override
    {
        m_core.core().dataLocal().saveValueSetting(QStringLiteral("language"), QLocale::English);
        m_core.core().dataLocal().saveValueSetting(QStringLiteral("SysLanguage"),
                                                   QLocale::system().language());
        m_languages = std::make_unique<AppLanguageController>(AppProperties().languages());
    }
    void TearDown() override { m_languages.reset(); }

    TestClientCore m_core;
    std::unique_ptr<AppLanguageController> m_languages;
};

// The button says what a click does, in every language English included; the source texts stay
// the keys the translations are found by.
TEST_F(ScreenWords, EachLanguageNamesTheButtonsActionAndSpellsItsTexts)
{
    const struct {
        QLocale::Language language;
        const char *connect;
        const char *disconnect;
        const char *agree;
        const char *attach;
    } cases[] = {
        {QLocale::English, "Connect", "Disconnect", "I agree to the ",
         "Click here to attach an image"},
        {QLocale::French, "Se connecter", "Se déconnecter", "J'accepte les ",
         "Cliquez ici pour joindre une image"},
        {QLocale::Russian, "Подключиться", "Отключиться", "Я принимаю ",
         "Нажмите, чтобы прикрепить изображение"},
        {QLocale::Ukrainian, "Підключитися", "Відключитися", "Я приймаю ",
         "Натисніть, щоб додати зображення"},
        {QLocale::Chinese, "连接", "断开连接", "我同意", "点击此处附加图片"},
        {QLocale::Korean, "연결", "연결 끊기", "동의합니다: ", "여기를 눌러 이미지 첨부"},
        {QLocale::Thai, "เชื่อมต่อ", "ตัดการเชื่อมต่อ", "ฉันยอมรับ ", "คลิกที่นี่เพื่อแนบรูปภาพ"},
        {QLocale::Khmer, "ភ្ជាប់", "ផ្ដាច់", "ខ្ញុំយល់ព្រមនឹង ", "ចុចទីនេះដើម្បីភ្ជាប់រូបភាព"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString());
        m_languages->setCurrentLanguage(c.language);
        MainScreen dashboard;
        auto *button = child<CustomPlacementButton>(&dashboard, "btnConnection");
        dashboard.setConnectionState(kDisconnected);
        EXPECT_EQ(button->text().toStdString(), c.connect);
        dashboard.setConnectionState(kConnected);
        EXPECT_EQ(button->text().toStdString(), c.disconnect);

        SignUpScreen signUp;
        EXPECT_EQ(child<QLabel>(&signUp, "lblInfo")->text().toStdString(), c.agree);
        BugReportWithoutEmailScreen bugReport;
        EXPECT_EQ(child<QAbstractButton>(&bugReport, "btnAttachImage")->text().toStdString(),
                  c.attach);
    }
}

// The counters' units in each language's own symbols: the IEC binary prefixes as the French and
// Russian standards write them (Kio, КиБ), bits per second likewise; where the Latin symbols are
// the ones in use, only the word for bytes changes. The decimal mark is the language's own, as
// the common locale data give it: a comma in French, Russian and Ukrainian, where a point would
// read as a thousands mark, and a point in English, Chinese, Korean and Thai.
TEST_F(ScreenWords, TheCountersUnitsAreWrittenInTheLanguage)
{
    const struct {
        QLocale::Language language;
        const char *bytes;    // 512 bytes
        const char *kibibyte; // 1536 bytes
        const char *rate;     // 1.25 MB in a second
        const char *still;    // nothing in a second
        // 1048575 bytes: four digits before the mark, and no group separator among them
        const char *nearMebibyte;
    } cases[] = {
        {QLocale::English, "512 bytes", "1.500 KiB", "10.00 Mbit/s", "0 bit/s", "1023.999 KiB"},
        {QLocale::French, "512 octets", "1,500 Kio", "10,00 Mbit/s", "0 bit/s", "1023,999 Kio"},
        {QLocale::Russian, "512 байт", "1,500 КиБ", "10,00 Мбит/с", "0 бит/с", "1023,999 КиБ"},
        {QLocale::Ukrainian, "512 байт", "1,500 КіБ", "10,00 Мбіт/с", "0 біт/с", "1023,999 КіБ"},
        {QLocale::Chinese, "512 字节", "1.500 KiB", "10.00 Mbit/s", "0 bit/s", "1023.999 KiB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString());
        m_languages->setCurrentLanguage(c.language);
        EXPECT_EQ(Utils::formatByteSize(512).toStdString(), c.bytes);
        EXPECT_EQ(Utils::formatByteSize(1536).toStdString(), c.kibibyte);
        EXPECT_EQ(XoqServerConnectionInfo::rateText(1250000, 1000).toStdString(), c.rate);
        EXPECT_EQ(XoqServerConnectionInfo::rateText(0, 1000).toStdString(), c.still);
        EXPECT_EQ(Utils::formatByteSize(1048575).toStdString(), c.nearMebibyte);
    }
}

// The dashboard in English and in Russian, disconnected and connected on the upload tab; run
// under xvfb for real fonts.
TEST_F(ScreenWords, DashboardScreenshotsInTwoLanguages)
{
    m_core.core().serversData().addServer(0, "Alpha", "198.18.0.1", 4433);
    for (const auto &language :
         {std::make_pair(QLocale::English, "en"), std::make_pair(QLocale::Russian, "ru")}) {
        m_languages->setCurrentLanguage(language.first);
        MainScreen dashboard;
        dashboard.resize(517, 469);
        dashboard.setCurrentServer("Alpha");
        dashboard.setConnectionState(kDisconnected);
        const QString name = QStringLiteral("words_dashboard_%1").arg(language.second);
        EXPECT_FALSE(xoq_test::saveScreenshot(&dashboard, name + "_disconnected").isNull());
        dashboard.setConnectionState(kConnected);
        dashboard.setSentReceivedIndicators(2048, 1024, 20, 10, "16.4 kbit/s", "8.2 kbit/s");
        QTest::mouseClick(child<QAbstractButton>(&dashboard, "btnUpload"), Qt::LeftButton);
        EXPECT_FALSE(xoq_test::saveScreenshot(&dashboard, name + "_connected_upload").isNull());
    }
}

// The English sources that the language's translation words otherwise: a widget showing one of
// them after a change to that language kept an English text.
QSet<QString> translatedSources(const QString &a_suffix)
{
    QFile file(QStringLiteral(XOQ_SOURCE_DIR "/resources/translations/xoqChainVPNClient_%1.ts")
                   .arg(a_suffix));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    EXPECT_TRUE(document.setContent(&file));
    QSet<QString> sources;
    const QDomNodeList messages = document.elementsByTagName(QStringLiteral("message"));
    for (int i = 0; i < messages.size(); ++i) {
        const QDomElement message = messages.at(i).toElement();
        const QString source = message.firstChildElement(QStringLiteral("source")).text();
        if (message.firstChildElement(QStringLiteral("translation")).text() != source) {
            sources.insert(source);
        }
    }
    return sources;
}

// Every text the window shows now: labels, buttons, placeholders, the news banner, the tray.
QStringList shownTexts(MainWindow *a_window)
{
    QStringList texts;
    for (QWidget *widget : a_window->findChildren<QWidget *>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto *news = qobject_cast<NewsFeedWidget *>(widget)) {
            texts << news->text();
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            texts << label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            texts << button->text();
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            texts << edit->placeholderText();
        }
    }
    texts << a_window->disconnectAction()->text();
    return texts;
}

class WordsInTheWindow : public ProgramWindow {
  protected:
    void SetUp() override
    {
        m_core.core().dataLocal().saveValueSetting(QStringLiteral("language"), QLocale::English);
        ProgramWindow::SetUp();
        m_app->languageController()->setCurrentLanguage(QLocale::English);
        m_window->show();
    }
    // The texts of the window on this screen that are still the English of a translated text.
    std::string englishLeft(const QSet<QString> &a_translated) const
    {
        QStringList left;
        for (const QString &text : shownTexts(m_window)) {
            if (a_translated.contains(text)) {
                left << text;
            }
        }
        return left.join(QStringLiteral(" | ")).toStdString();
    }
    MainScreen *dashboard() { return screen<MainScreenLayout, MainScreen>(); }
    // The window as it is now, for a look at how the language fits (under xvfb, real fonts).
    void shoot(const char *a_language, const char *a_screen)
    {
        EXPECT_FALSE(xoq_test::saveScreenshot(
                         m_window, QStringLiteral("words_window_%1_%2")
                                       .arg(QLatin1String(a_language), QLatin1String(a_screen)))
                         .isNull());
    }
};

// Screens, tabs, the status line after typing, the news banner and the tray menu, each made or
// shown in English first, all speak the language chosen afterwards.
TEST_F(WordsInTheWindow, AfterALanguageChangeNoScreenKeepsAnEnglishText)
{
    XoqNews::instance()->addNewsByList({{{"type", "update_version"},
                                         {"version", "99.0-0"},
                                         {"url", "https://example.org/download"}}});
    ASSERT_TRUE(m_window->newsFeedWidget()->isVisible());
    show(&MainWindow::activateSignUpScreen);
    show(&MainWindow::activateMainScreen);

    for (const auto &language :
         {std::make_pair(QLocale::Russian, "ru_RU"), std::make_pair(QLocale::French, "fr_FR")}) {
        SCOPED_TRACE(language.second);
        m_app->languageController()->setCurrentLanguage(language.first);
        const QSet<QString> translated = translatedSources(QString::fromLatin1(language.second));
        ASSERT_FALSE(translated.isEmpty());

        show(&MainWindow::activateSignInScreen);
        EXPECT_EQ(englishLeft(translated), "") << "sign-in";
        shoot(language.second, "sign_in");
        show(&MainWindow::activateSignUpScreen);
        auto *signUp = screen<LoginScreenLayout, SignUpScreen>();
        ASSERT_NE(signUp, nullptr);
        // A keystroke puts the status line back to its normal text.
        QTest::keyClick(child<QLineEdit>(signUp, "edtEmail"), Qt::Key_A);
        EXPECT_EQ(englishLeft(translated), "") << "sign-up";
        shoot(language.second, "sign_up");
        show(&MainWindow::activatePasswordRecoveryScreen);
        EXPECT_EQ(englishLeft(translated), "") << "password recovery";
        shoot(language.second, "password_recovery");

        show(&MainWindow::activateMainScreen);
        emit m_app->serverConnectionStateChanged(ConnectionState::Connected);
        QTest::mouseClick(child<QAbstractButton>(dashboard(), "btnUpload"), Qt::LeftButton);
        EXPECT_EQ(englishLeft(translated), "") << "dashboard, upload tab";
        shoot(language.second, "dashboard_upload");
        QTest::mouseClick(child<QAbstractButton>(dashboard(), "btnDownload"), Qt::LeftButton);
        EXPECT_EQ(englishLeft(translated), "") << "dashboard, download tab";
        emit m_app->serverConnectionStateChanged(ConnectionState::Disconnected);

        show(&MainWindow::activateSettingsScreen);
        EXPECT_EQ(englishLeft(translated), "") << "settings";
        shoot(language.second, "settings");
        show(&MainWindow::activateBugReportScreen);
        EXPECT_EQ(englishLeft(translated), "") << "bug report";
        shoot(language.second, "bug_report");
    }
}

class NetworkWordsInTheWindow : public ProgramWindowWithService {};

// The servers list failed on the network: the sign-in screen says what happened and what to do,
// and no text anywhere in the window names the host or repeats the toolkit's words.
TEST_F(NetworkWordsInTheWindow, AFailedServersListSaysWhatToDoWithoutTheHost)
{
    const struct {
        const char *push;
        const char *sentence;
    } cases[] = {
        {"list not found",
         "The server could not be found. Check your internet connection and try again."},
        {"list refused",
         "The server is not accepting connections right now. Try again in a few minutes."},
    };
    auto *signIn = screen<LoginScreenLayout, SignInScreen>();
    ASSERT_NE(signIn, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.push);
        m_service.process().write(QByteArray(c.push) + "\n");
        QLabel *status = child<QLabel>(signIn, "lblStatusMessage");
        (void)waitUntil([&] { return status->text() == c.sentence; });
        EXPECT_EQ(status->text().toStdString(), c.sentence);
        for (const QString &text : shownTexts(m_window)) {
            EXPECT_FALSE(text.contains("yaltovpn.example")) << text.toStdString();
            EXPECT_FALSE(text.contains("Connection refused")) << text.toStdString();
        }
    }
}

} // namespace
