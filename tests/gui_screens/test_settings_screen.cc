// The settings screen built alone (no initialiser registered) and through its initialiser: the
// form's objects and texts, the signals its controls give, the language row it marks, its texts
// in each translated language after a language change, and what a person sees in them. Then
// inside the running program: the language list on its popup screen, back out of it, and a
// language chosen there rebuilding the screens with nothing of the old ones left.
#include "settings_screen.h"

#include "animation_changing_widget.h"
#include "app_controller.h"
#include "app_language_controller.h"
#include "app_properties.h"
#include "app_state_machine.h"
#include "app_style_sheet_handler.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "custom_placement_button.h"
#include "hang_bound.h"
#include "program_window_fixture.h"
#include "information_screen.h"
#include "login_screen_layout.h"
#include "main_screen_layout.h"
#include "main_window.h"
#include "offline_controller.h"
#include "navigation_panel.h"
#include "popup_screen_base.h"
#include "screen_initializers.h"
#include "screenshot.h"
#include "service_ctl.h"
#include "sign_in_screen.h"
#include "test_client_core.h"
#include "utils.h"
#include "version_label.h"
#include "widget_delegate_list_view.h"
#include "xoq_client_core.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QHostAddress>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Checks the settings form at three depths, each with its own fixture: with the initialiser
// registry empty, with initialisers tying it to an offline controller, and inside the running
// window with its state machine. This list is the program's own set of languages, and its order is
// the order of the rows, so tests turn a language into a row with indexOf. The first fixture's
// static helpers find widgets by object name and serve the other two as well. The language is
// stored in the core's local data and outlives a single screen, so each fixture puts English in
// place before a case begins.
const QList<QLocale::Language> kOffered = AppProperties().languages();

// A SettingsScreen made under this fixture is given neither rows nor a current language from
// outside, so a test that needs them calls setLanguagesModel and then setAppLanguage itself.
class SettingsScreenTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The registry is static and may still hold what another fixture added; an initialiser
        // left there would wire up the screens that are meant to stand alone.
        ScreenInitializers::clear();
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
        // Every case starts in English, whatever the machine's language.
        m_core.core().dataLocal().saveValueSetting(QStringLiteral("language"), QLocale::English);
        // Both settings are stored before the language controller is constructed, so whatever it
        // reads while starting is already fixed.
        m_core.core().dataLocal().saveValueSetting(QStringLiteral("SysLanguage"),
                                                   QLocale::system().language());
        m_languages = std::make_unique<AppLanguageController>(kOffered);
    }
    void TearDown() override
    {
        // The controller goes while m_core still exists. The style sheet belongs to the whole
        // application, so it is emptied as well, or it would carry over into the next fixture.
        m_languages.reset();
        qApp->setStyleSheet(QString());
    }

  public:
    template <class T> static T *child(QWidget *a_screen, const char *a_name)
    {
        // The search goes through all levels below the given widget. A missing child is reported
        // with its name but doesn't stop the test; the caller gets null and has to assert where it
        // can't go on.
        T *found = a_screen->findChild<T *>(QString::fromLatin1(a_name));
        EXPECT_NE(found, nullptr) << a_name;
        return found;
    }
    static ScreenComboBox *combo(QWidget *a_screen)
    {
        return child<ScreenComboBox>(a_screen, "cbbLanguage");
    }
    // What the language box shows beside its caption.
    static QString shownLanguage(QWidget *a_screen)
    {
        const QLabel *label = child<QLabel>(a_screen, "lblCurrentLanguage");
        return label ? label->text() : QStringLiteral("<no label>");
    }
    static QString buttonText(QWidget *a_screen, const char *a_name)
    {
        CustomPlacementButton *button = child<CustomPlacementButton>(a_screen, a_name);
        return button ? button->text() : QString();
    }

  protected:
    // Declared before the controller, so it is constructed first and destroyed last.
    TestClientCore m_core;
    std::unique_ptr<AppLanguageController> m_languages;
};

TEST_F(SettingsScreenTest, BuiltAloneHasTheFormTheSheetStyles)
{
    SettingsScreen screen;
    EXPECT_EQ(screen.screenName(), QStringLiteral("SettingsScreen"));
    EXPECT_EQ(SettingsScreen::SCREEN_NAME, QStringLiteral("SettingsScreen"));
    ASSERT_NE(screen.variantForSize(0), nullptr);
    EXPECT_EQ(screen.variantForSize(0)->objectName(), QStringLiteral("SettingsScreen"));
    EXPECT_NE(child<QWidget>(&screen, "wgtMainFrame"), nullptr);

    const struct {
        const char *name;
        const char *text;
    } labels[] = {
        {"lblCaptionSettings", "Settings"},
        {"lblCaptionInformation", "Information"},
    };
    // The table's name is added to each failure, since the line number alone would be the same for
    // both labels.
    for (const auto &l : labels) {
        QLabel *label = child<QLabel>(&screen, l.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromLatin1(l.text)) << l.name;
    }
    EXPECT_EQ(buttonText(&screen, "btnTermsOfUse"), QStringLiteral("Terms of use"));
    EXPECT_EQ(buttonText(&screen, "btnPrivacyPolicy"), QStringLiteral("Privacy policy"));

    ScreenComboBox *languages = combo(&screen);
    ASSERT_NE(languages, nullptr);
    EXPECT_TRUE(languages->isEnabled());
    EXPECT_EQ(languages->caption(), QStringLiteral("Language"));
    ASSERT_NE(languages->button(), nullptr);
    EXPECT_EQ(languages->button()->objectName(), QStringLiteral("cbbLanguage_control"));
    EXPECT_EQ(languages->button()->text(), QStringLiteral("Language"));
    ASSERT_NE(languages->popup(), nullptr);
    EXPECT_EQ(languages->popup()->objectName(), QStringLiteral("LanguageComboBoxPopup"));
    // The whole list is compared, so a second popup reported by the screen would fail here just as
    // a missing one would.
    EXPECT_EQ(screen.popups(), QList<CustomPopup *>{languages->popup()});

    // The encryption option is there for the sheet but never offered.
    screen.show();
    QFrame *encryption = child<QFrame>(&screen, "frmEncryption");
    QCheckBox *check = child<QCheckBox>(&screen, "chbEncryption");
    ASSERT_TRUE(encryption && check);
    // A child of a hidden screen is never visible, so this check means something only because the
    // screen was shown above.
    EXPECT_FALSE(encryption->isVisible());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(check->text(), QStringLiteral("Encryption of packet headers"));

    VersionLabel *version = child<VersionLabel>(&screen, "lblVersion");
    ASSERT_NE(version, nullptr);
    // The expected text comes from the same formatter the label uses, which keeps version numbers
    // out of the test. The fixed prefix checked next catches a formatter that returns nothing, as
    // both sides would then agree.
    EXPECT_EQ(version->text(), VersionLabel::fillVersionFormat(QStringLiteral("Version %1 %2")));
    EXPECT_TRUE(version->text().startsWith(QStringLiteral("Version ")));
}

TEST_F(SettingsScreenTest, ButtonsAndChoicesGiveTheirSignals)
{
    SettingsScreen screen;
    screen.setLanguagesModel(m_languages->languagesModel());
    screen.show();
    // The spies are in place before the first click. After each click both counts are read, so two
    // buttons wired to each other's signal would be noticed.
    QSignalSpy terms(&screen, &SettingsScreen::goToTermsOfUse);
    QSignalSpy privacy(&screen, &SettingsScreen::goToPrivacyPolicy);
    QSignalSpy chosen(&screen, &SettingsScreen::currentLanguageIndexChanged);
    QTest::mouseClick(child<CustomPlacementButton>(&screen, "btnTermsOfUse"), Qt::LeftButton);
    EXPECT_EQ(terms.count(), 1);
    EXPECT_EQ(privacy.count(), 0);
    QTest::mouseClick(child<CustomPlacementButton>(&screen, "btnPrivacyPolicy"), Qt::LeftButton);
    EXPECT_EQ(privacy.count(), 1);
    EXPECT_EQ(terms.count(), 1);

    // A choice in the list, twice the same row: each one is reported.
    ScreenComboBoxPopup *popup = combo(&screen)->popup();
    // The popup's signal is emitted directly, without opening the list. With rows 4, 4, 0, a
    // screen that reported only changes of row would give two signals instead of three.
    for (int row : {4, 4, 0}) {
        emit popup->activated(row);
    }
    // Fatal, because reading chosen[2] from a shorter list would be out of range.
    ASSERT_EQ(chosen.count(), 3);
    EXPECT_EQ(chosen[0][0].toInt(), 4);
    EXPECT_EQ(chosen[1][0].toInt(), 4);
    EXPECT_EQ(chosen[2][0].toInt(), 0);
    // The button keeps its caption after a choice.
    EXPECT_EQ(combo(&screen)->button()->text(), QStringLiteral("Language"));
}

TEST_F(SettingsScreenTest, MarksTheRowOfTheLanguageByItsOwnName)
{
    SettingsScreen screen;
    screen.setLanguagesModel(m_languages->languagesModel());
    // The rows are written out as numbers here, so this table also pins the order of the
    // languages: English is row 0, Chinese 1, French 4. German and AnyLanguage are not on offer,
    // so they expect -1 and an empty label.
    const struct {
        QLocale::Language language;
        int row;
        const char *shown;
    } cases[] = {
        {QLocale::French, 4, "Français"}, {QLocale::English, 0, "English"},
        {QLocale::Khmer, 7, "ខ្មែរ"},      {QLocale::Chinese, 1, "中文"},
        {QLocale::German, -1, ""},        {QLocale::Korean, 5, "한국어"},
        {QLocale::AnyLanguage, -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString());
        // Passing through Russian first makes each case a real change. For German it means the old
        // mark and the old name must be taken away, not merely never set.
        screen.setAppLanguage(QLocale::Russian);
        screen.setAppLanguage(c.language);
        EXPECT_EQ(combo(&screen)->currentIndex(), c.row);
        EXPECT_EQ(combo(&screen)->button()->text(), QStringLiteral("Language"));
        // Beside the caption, the language in use by its own name; none when no row is marked.
        EXPECT_EQ(shownLanguage(&screen), QString::fromUtf8(c.shown));
    }
}

// Read from the left, as the user reads it: the box's caption, then the language in use, then
// the arrow that opens the list.
TEST_F(SettingsScreenTest, LanguageBoxShowsItsCaptionBeforeItsValue)
{
    SettingsScreen screen;
    screen.setLanguagesModel(m_languages->languagesModel());
    screen.setAppLanguage(QLocale::French);
    screen.resize(420, 520);
    screen.show();
    // Positions are settled only once the shown screen has handled its layout events; read
    // earlier, the x values below could still be defaults.
    QApplication::processEvents();
    QWidget *control = child<QWidget>(&screen, "cbbLanguage_control");
    ASSERT_NE(control, nullptr);
    // Parts may sit in nested containers, so their positions are mapped to the control before they
    // are compared. A missing part gives -1 next to the reported failure.
    const auto leftOf = [control](const char *a_part) {
        const QWidget *part = control->findChild<QWidget *>(QString::fromLatin1(a_part));
        EXPECT_NE(part, nullptr) << a_part;
        return part ? part->mapTo(control, QPoint()).x() : -1;
    };
    // Searched for under the control and not the whole screen, because a name as general as this
    // one could match another widget.
    const QLabel *caption = child<QLabel>(control, "text");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Language");
    EXPECT_LT(leftOf("text"), leftOf("lblCurrentLanguage"));
    // The caption's text keeps off the box's border, by more than the border itself.
    EXPECT_GE(caption->mapTo(control, caption->contentsRect().topLeft()).x(), 6);
    EXPECT_EQ(shownLanguage(&screen), QString::fromUtf8("Français"));
    xoq_test::saveScreenshot(&screen, "settings_language_box");
}

TEST_F(SettingsScreenTest, NewScreenAfterALanguageChangeSpeaksIt)
{
    // Each translated language as its translator wrote it.
    const struct {
        QLocale::Language language;
        const char *settings;
        const char *information;
        const char *terms;
        const char *privacy;
        const char *languageButton;
    } cases[] = {
        {QLocale::French, "Paramètres", "Informations", "Conditions d'utilisation",
         "Politique de confidentialité", "Langue"},
        {QLocale::Russian, "Настройки", "Информация", "Условия использования",
         "Политика конфиденциальности", "Язык"},
        {QLocale::Ukrainian, "Налаштування", "Інформація", "Умови використання",
         "Політика конфіденційності", "Мова"},
        {QLocale::Chinese, "设置", "信息", "使用条款", "隐私政策", "语言"},
        {QLocale::Korean, "설정", "정보", "이용약관", "개인정보 처리방침", "언어"},
        {QLocale::Thai, "การตั้งค่า", "ข้อมูล", "ข้อกำหนดการใช้งาน", "นโยบายความเป็นส่วนตัว", "ภาษา"},
        {QLocale::Khmer, "ការកំណត់", "ព័ត៌មាន", "លក្ខខណ្ឌប្រើប្រាស់", "គោលការណ៍ឯកជនភាព", "ភាសា"},
        {QLocale::English, "Settings", "Information", "Terms of use", "Privacy policy", "Language"},
    };
    // English comes last, so the loop also covers the way back from a translation and ends with
    // English in use.
    for (const auto &c : cases) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString());
        // The switch comes before the screen is built, since the texts of a newly made screen are
        // what is tested. The screen of the previous round has already been destroyed at the end
        // of its loop body.
        m_languages->setCurrentLanguage(c.language);
        SettingsScreen screen;
        EXPECT_EQ(child<QLabel>(&screen, "lblCaptionSettings")->text(),
                  QString::fromUtf8(c.settings));
        EXPECT_EQ(child<QLabel>(&screen, "lblCaptionInformation")->text(),
                  QString::fromUtf8(c.information));
        EXPECT_EQ(buttonText(&screen, "btnTermsOfUse"), QString::fromUtf8(c.terms));
        EXPECT_EQ(buttonText(&screen, "btnPrivacyPolicy"), QString::fromUtf8(c.privacy));
        EXPECT_EQ(combo(&screen)->button()->text(), QString::fromUtf8(c.languageButton));
    }
}

// Every translated language as a person sees it; run under xvfb for real fonts.
TEST_F(SettingsScreenTest, SettingsScreenScreenshot)
{
    const struct {
        QLocale::Language language;
        const char *name;
    } shots[] = {
        {QLocale::English, "settings_screen_en"}, {QLocale::French, "settings_screen_fr"},
        {QLocale::Russian, "settings_screen_ru"}, {QLocale::Ukrainian, "settings_screen_uk"},
        {QLocale::Chinese, "settings_screen_zh"}, {QLocale::Korean, "settings_screen_ko"},
        {QLocale::Thai, "settings_screen_th"},    {QLocale::Khmer, "settings_screen_km"},
    };
    for (const auto &shot : shots) {
        m_languages->setCurrentLanguage(shot.language);
        SettingsScreen screen;
        // The model has to be there before the language is set, because the language is marked as
        // a row of that model.
        screen.setLanguagesModel(m_languages->languagesModel());
        screen.setAppLanguage(shot.language);
        screen.resize(525, 430);
        // A null image means that no picture was made, and that is all this case can fail on; how
        // the texts look is left to the eye.
        EXPECT_FALSE(xoq_test::saveScreenshot(&screen, QString::fromLatin1(shot.name)).isNull());
    }
    // The last picture switched to Khmer, so English is put back.
    m_languages->setCurrentLanguage(QLocale::English);
}

// The screen as the program wires it: the controller with the real window, a service that is
// never there and a start command that does nothing.
class SettingsScreenWired : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_owned = offlineController(&MainWindow::create);
        m_app = m_owned.get();
        // Initialisers are found by screen name and take effect when a screen is constructed, so
        // they are registered before a test builds its SettingsScreen. The two abstract screen
        // classes have entries of their own besides the settings screen's.
        ScreenInitializers::add(ScreenWithCustomPopupsAbstract::SCREEN_NAME,
                                &initScreenWithCustomPopupsAbstract);
        ScreenInitializers::add(ScreenWithScreenPopupsAbstract::SCREEN_NAME,
                                &initScreenWithScreenPopupsAbstract);
        ScreenInitializers::add(SettingsScreen::SCREEN_NAME, &initSettingsScreen);
        m_app->languageController()->setCurrentLanguage(QLocale::English);
    }
    void TearDown() override
    {
        // m_app points into this object and must not be used after the reset. The controller goes
        // before the registry is cleared and before m_core is destroyed.
        m_owned.reset();
        ScreenInitializers::clear();
    }

    TestClientCore m_core;
    std::unique_ptr<AppController> m_owned;
    AppController *m_app = nullptr; // m_owned's
};

TEST_F(SettingsScreenWired, OffersTheLanguagesAndMarksTheCurrentOne)
{
    AppLanguageController *languages = m_app->languageController();
    // Set before the screen exists, so the row checked below can only have been marked while the
    // screen was being built.
    languages->setCurrentLanguage(QLocale::Ukrainian);
    SettingsScreen screen;
    ScreenComboBox *list = SettingsScreenTest::combo(&screen);
    ASSERT_NE(list, nullptr);
    // Compares pointers: the box must use the controller's own model, not a copy with equal rows.
    EXPECT_EQ(list->model(), languages->languagesModel());
    EXPECT_EQ(list->count(), kOffered.size());
    EXPECT_EQ(list->currentIndex(), kOffered.indexOf(QLocale::Ukrainian));
    // indexOf gives -1 for a language that isn't offered, and a box with nothing chosen gives -1
    // too; the text check rules out that false match.
    EXPECT_EQ(list->currentText(), Utils::languageNativeName(QLocale::Ukrainian));

    // A choice in the list reaches the language controller, which stores and applies it.
    emit list->popup()->activated(kOffered.indexOf(QLocale::French));
    // Nothing is waited for after the signal, so the controller must have switched before the emit
    // returned.
    EXPECT_EQ(languages->currentLanguage(), QLocale::French);
    // Starts at a value that isn't French, so a load that succeeded without writing it would still
    // fail the comparison.
    qint32 stored = 0;
    ASSERT_TRUE(m_core.core().dataLocal().loadValueSetting(QStringLiteral("language"), stored));
    EXPECT_EQ(stored, QLocale::French);
    languages->setCurrentLanguage(QLocale::English);
}

TEST_F(SettingsScreenWired, LinksReachTheController)
{
    SettingsScreen screen;
    screen.show();
    // These spies watch the controller's signals and not the screen's, so they count only what the
    // wiring passes on.
    QSignalSpy terms(m_app, &AppController::goToTermsOfUse);
    QSignalSpy privacy(m_app, &AppController::goToPrivacyPolicy);
    QSignalSpy faq(m_app, &AppController::goToFAQ);
    QTest::mouseClick(SettingsScreenTest::child<CustomPlacementButton>(&screen, "btnTermsOfUse"),
                      Qt::LeftButton);
    QTest::mouseClick(SettingsScreenTest::child<CustomPlacementButton>(&screen, "btnPrivacyPolicy"),
                      Qt::LeftButton);
    // Emitted by hand because this test has no button to click for it.
    emit screen.goToFAQ();
    EXPECT_EQ(terms.count(), 1);
    EXPECT_EQ(privacy.count(), 1);
    EXPECT_EQ(faq.count(), 1);
}

TEST_F(SettingsScreenWired, ListOpensOnTheMainLayoutsPopupScreen)
{
    SettingsScreen screen;
    ScreenComboBoxPopup *popup = SettingsScreenTest::combo(&screen)->popup();
    ASSERT_NE(popup, nullptr);
    // The form creates the popup, but the wiring moves it to another parent. The cast gives null
    // if that parent is anything but the popup screen.
    auto *stage = qobject_cast<ComboBoxPopupScreen *>(popup->parentWidget());
    ASSERT_NE(stage, nullptr) << "the list stays where the form made it";
    auto *layout = m_app->mainWindow()->mainScreen()->findSubScreen<MainScreenLayout>();
    ASSERT_NE(layout, nullptr);
    // Being on some popup screen isn't enough: it must be the very one in the window's main
    // layout, because that is the one the user gets to see.
    EXPECT_EQ(layout->findSubScreen<ComboBoxPopupScreen>(), stage);

    // Each opening reaches the controller once.
    QSignalSpy shown(m_app, &AppController::showScreenPopupRequested);
    // A connection added anew at each opening would pass the first round with 1 and fail the
    // second with 3 instead of 2.
    for (int opening = 1; opening <= 2; ++opening) {
        SettingsScreenTest::combo(&screen)->showPopup();
        EXPECT_EQ(shown.count(), opening);
        // Closed between rounds, so the next showPopup is a new opening and not a call on a list
        // already in view.
        popup->allowClosingAndHide();
    }
}

// The program as a user meets the settings: the real window and registry, the state machine
// and a fake service on the command channel, so the controller's layers open and close the
// language list as they do in the program.
class SettingsInTheProgram : public ProgramWindowWithService {
  protected:
    void SetUp() override
    {
        // Stored before the base class's SetUp brings up the program, so English is already in the
        // settings at that point; the call afterwards sets it on the controller itself.
        m_core.core().dataLocal().saveValueSetting(QStringLiteral("language"), QLocale::English);
        ProgramWindowWithService::SetUp();
        m_app->languageController()->setCurrentLanguage(QLocale::English);
    }

    static bool waitActive(const QState &a_state)
    {
        // The state machine handles its transitions through the event loop, so a state is not
        // active yet when the signal that leads to it returns. The reference in the lambda is
        // fine, as the wait ends inside this call.
        return waitUntil([&] { return a_state.active(); });
    }
    // Until no slide runs anywhere in the window.
    bool settle() const
    {
        // A state can be active while its slide is still moving, so the tests call this before
        // they look at screens and positions.
        return waitUntil([this] { return settled(); });
    }
    MainScreenLayout *mainLayout() const
    {
        return m_window->mainScreen()->findSubScreen<MainScreenLayout>();
    }
    SettingsScreen *settings() const
    {
        // Looked up afresh on every call, because a change of language replaces the screen and a
        // kept pointer would then dangle.
        return m_window->mainScreen()->findSubScreen<SettingsScreen>();
    }
    QString panelText(const char *a_label) const
    {
        NavigationPanel *panel = m_window->mainNavigationPanel();
        QLabel *label = panel ? panel->findChild<QLabel *>(QLatin1String(a_label)) : nullptr;
        return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(a_label));
    }
    // Settings from the sign-in screen, as the panel's settings button asks for them.
    void enterSettings()
    {
        emit m_app->goToSettings();
        ASSERT_TRUE(waitActive(m_app->stateMachine()->guiStartedPersonalOnSettings));
        // Comes after the wait for the state: before the transition starts no slide is running,
        // and settle would return at once. A failed ASSERT ends only this helper, not the test
        // that called it.
        ASSERT_TRUE(settle());
        ASSERT_NE(settings(), nullptr);
        ASSERT_EQ(mainLayout()->currentScreen(), settings());
    }
    // As a user opens the list: a click on the box's button.
    ScreenComboBoxPopup *openLanguageList()
    {
        ScreenComboBox *box = SettingsScreenTest::combo(settings());
        QTest::mouseClick(box->button(), Qt::LeftButton);
        // EXPECT and not ASSERT, because a function that returns a value can't use the fatal form.
        // The popup is handed back even when a wait ran out.
        EXPECT_TRUE(waitActive(m_app->stateMachine()->guiStartedScreenPopupOn));
        EXPECT_TRUE(settle());
        return box->popup();
    }
    static void clickRow(ScreenComboBoxPopup *a_popup, int a_row)
    {
        QListView *view = a_popup->listView();
        const QModelIndex index = view->model()->index(a_row, 0);
        // A row outside the visible part has a rectangle outside the viewport, and a click there
        // would miss it, so the row is scrolled into view first.
        view->scrollTo(index);
        // visualRect is given in the viewport's coordinates, so the click goes to the viewport and
        // not to the list view around it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(index).center());
    }
};

TEST_F(SettingsInTheProgram, LanguageListOpensOnItsOwnScreenAndBackLeadsToTheSettings)
{
    enterSettings();
    EXPECT_EQ(m_window->currentGuiState(), MainWindowBase::GuiSettings);
    EXPECT_EQ(panelText("lblCaption"), QStringLiteral("Settings"));
    EXPECT_EQ(panelText("lblLastScreen"), QStringLiteral("Settings"));

    ScreenComboBoxPopup *popup = openLanguageList();
    auto *stage = mainLayout()->findSubScreen<ComboBoxPopupScreen>();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(mainLayout()->currentScreen(), stage);
    // The window has one state for a list on the popup screen, so GuiChooseServer is what it
    // reports for languages too.
    EXPECT_EQ(m_window->currentGuiState(), MainWindowBase::GuiChooseServer);
    EXPECT_TRUE(popup->isVisible());
    // The list fills its screen from corner to corner: on a stage of 400 by 300 it must lie at 0,
    // 0 with exactly that size.
    EXPECT_EQ(popup->geometry(), QRect(QPoint(0, 0), stage->size()));
    // The list names itself in the panel's title; the back frame of the settings stays.
    EXPECT_EQ(panelText("lblCaption"), QStringLiteral("Language"));
    EXPECT_TRUE(m_window->mainNavigationPanel()->findChild<QWidget *>("frmBtnBack")->isVisible());

    // Back closes the list, not the settings.
    emit m_app->goBack();
    ASSERT_TRUE(waitActive(m_app->stateMachine()->guiStartedScreenPopupOff));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(popup->isVisible());
    // The popup and the settings have states of their own that are active side by side, so closing
    // the list must leave this one untouched.
    EXPECT_TRUE(m_app->stateMachine()->guiStartedPersonalOnSettings.active());
    EXPECT_EQ(mainLayout()->currentScreen(), settings());
    EXPECT_EQ(m_window->currentGuiState(), MainWindowBase::GuiSettings);
    EXPECT_EQ(panelText("lblCaption"), QStringLiteral("Settings"));

    // And the list opens again, as often as the user likes.
    popup = openLanguageList();
    // The second opening goes through the same popup object, which shows that closing it only hid
    // it and left its wiring in place.
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(panelText("lblCaption"), QStringLiteral("Language"));
}

// The settings' links open the texts through the controller's information layer; back leads
// to the settings again, with the panel naming the page and where the user came from.
TEST_F(SettingsInTheProgram, LinksOpenTheTextsAndBackReturnsToTheSettings)
{
    AppStateMachine *sm = m_app->stateMachine();
    // The expected captions are the panel's titles, not the texts on the buttons: the panel writes
    // "Privacy Policy", while the button on the form says "Privacy policy".
    const struct {
        const char *button;
        const QState *state;
        QString text;
        QString caption;
    } links[] = {
        {"btnTermsOfUse", &sm->guiStartedInformationOnTermsOfUse,
         m_app->appProperties().termsText(), QStringLiteral("Terms of use")},
        {"btnPrivacyPolicy", &sm->guiStartedInformationOnPrivacyPolicy,
         m_app->appProperties().privacyText(), QStringLiteral("Privacy Policy")},
    };
    enterSettings();
    for (const auto &link : links) {
        SCOPED_TRACE(link.button);
        QTest::mouseClick(SettingsScreenTest::child<CustomPlacementButton>(settings(), link.button),
                          Qt::LeftButton);
        // The wait has to name the state of this link, since each page has its own; both pages are
        // then shown by the same kind of screen, which is why the full text is compared below.
        ASSERT_TRUE(waitActive(*link.state));
        ASSERT_TRUE(settle());
        auto *info = mainLayout()->findSubScreen<InformationScreen>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(mainLayout()->currentScreen(), info);
        EXPECT_EQ(info->findChild<QLabel *>(QStringLiteral("lblText"))->text(), link.text);
        EXPECT_EQ(panelText("lblCaption"), link.caption);
        EXPECT_EQ(panelText("lblLastScreen"), QStringLiteral("Settings"));
        NavigationPanel *panel = m_window->mainNavigationPanel();
        EXPECT_TRUE(panel->findChild<QWidget *>(QStringLiteral("lblLastScreen"))->isVisible());
        EXPECT_TRUE(panel->findChild<QWidget *>(QStringLiteral("btnBack"))->isVisible());

        emit m_app->goBack();
        // Leaving the page is a step of the information layer alone. The settings state stays
        // active underneath, so the next round can click its link without entering the settings
        // again.
        ASSERT_TRUE(waitActive(sm->guiStartedInformationOff));
        ASSERT_TRUE(settle());
        EXPECT_TRUE(sm->guiStartedPersonalOnSettings.active());
        EXPECT_EQ(mainLayout()->currentScreen(), settings());
        EXPECT_EQ(panelText("lblCaption"), QStringLiteral("Settings"));
    }
}

// A choice in the list rebuilds the screens in the new language while the list is still on
// view; the old settings screen and its list go, and the fresh ones work as the old did.
TEST_F(SettingsInTheProgram, ChoosingALanguageRebuildsTheSettingsInItAndLeavesNothingBehind)
{
    enterSettings();
    EXPECT_EQ(SettingsScreenTest::shownLanguage(settings()), QStringLiteral("English"));
    // A QPointer turns null when its object is destroyed, which lets the test see later whether
    // the old widgets are really gone.
    QPointer<SettingsScreen> old = settings();
    QPointer<ScreenComboBoxPopup> oldList = openLanguageList();
    ASSERT_FALSE(oldList.isNull());
    // A plain pointer will do here, because the popup screen is expected to outlive the rebuild;
    // its children are examined through it further down.
    auto *stage = mainLayout()->findSubScreen<ComboBoxPopupScreen>();
    QPointer<SignInScreen> signInBefore = m_window->mainScreen()->findSubScreen<SignInScreen>();
    ASSERT_FALSE(signInBefore.isNull());

    clickRow(oldList, kOffered.indexOf(QLocale::French));
    // Checked straight after the click, before any wait: the language changes during the click,
    // while the screens may still need time to settle.
    EXPECT_EQ(m_app->languageController()->currentLanguage(), QLocale::French);
    ASSERT_TRUE(waitActive(m_app->stateMachine()->guiStartedScreenPopupOff));
    ASSERT_TRUE(settle());
    // Widgets given to deleteLater stay alive until their deferred delete event is handled, and a
    // nested event loop may leave those events waiting. Sending them here, for all receivers,
    // makes the null checks below dependable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(oldList.isNull());

    SettingsScreen *fresh = settings();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(mainLayout()->currentScreen(), fresh);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(SettingsScreenTest::child<QLabel>(fresh, "lblCaptionSettings")->text(),
              QString::fromUtf8("Paramètres"));
    // The rebuilt box must have been told the language as well; with only its texts translated it
    // would show no mark.
    EXPECT_EQ(SettingsScreenTest::combo(fresh)->currentIndex(), kOffered.indexOf(QLocale::French));
    EXPECT_EQ(SettingsScreenTest::shownLanguage(fresh), QString::fromUtf8("Français"));
    EXPECT_EQ(panelText("lblCaption"), QString::fromUtf8("Paramètres"));
    // The panel isn't part of the settings screen, so both of its labels have to be translated
    // separately while the settings stay open.
    EXPECT_EQ(panelText("lblLastScreen"), QString::fromUtf8("Paramètres"));
    // The popup screen hosts the fresh list only.
    EXPECT_EQ(stage->findChildren<ScreenComboBoxPopup *>(QString(), Qt::FindDirectChildrenOnly),
              QList<ScreenComboBoxPopup *>{SettingsScreenTest::combo(fresh)->popup()});

    // Back from the settings: the sign-in screen the user came from speaks French too.
    emit m_app->goBack();
    ASSERT_TRUE(waitActive(m_app->stateMachine()->guiStartedPersonalOff));
    ASSERT_TRUE(settle());
    auto *login = m_window->mainScreen()->findSubScreen<LoginScreenLayout>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(m_window->mainScreen()->currentScreen(), login);
    auto *signIn = m_window->mainScreen()->findSubScreen<SignInScreen>();
    // The sign-in screen is looked up again because the one remembered at the start belongs to the
    // old language and is expected to go.
    EXPECT_EQ(login->currentScreen(), signIn);
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_EQ(SettingsScreenTest::child<QLabel>(signIn, "lblWelcome")->text(),
              QStringLiteral("Bienvenue"));
    // Flushed a second time, since the old sign-in screen may be let go later than the settings,
    // for instance only on the way back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(signInBefore.isNull());

    // The second round runs wholly on rebuilt widgets, from French back to English. It would fail
    // if the new box or its list had lost the connections the old ones had.
    enterSettings();
    ScreenComboBoxPopup *list = openLanguageList();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(panelText("lblCaption"), QStringLiteral("Langue"));
    clickRow(list, kOffered.indexOf(QLocale::English));
    ASSERT_TRUE(waitActive(m_app->stateMachine()->guiStartedScreenPopupOff));
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_app->languageController()->currentLanguage(), QLocale::English);
    // The title was "Langue" while the list was open, so this shows both that the list has closed
    // and that the panel is back in English.
    EXPECT_EQ(panelText("lblCaption"), QStringLiteral("Settings"));
}

} // namespace
