#include "settings_screen.h"

#include "ui_settings_screen.h"

#include "app_controller.h"
#include "app_language_controller.h"
#include "combo_box_popup.h"
#include "gui_constants.h"
#include "main_screen_layout.h"
#include "main_window_base.h"
#include "popup_screen_base.h"
#include "utils.h"

#include <QLabel>

const QString SettingsScreen::SCREEN_NAME = ScreenNames::SETTINGS;

SettingsScreen::SettingsScreen(QWidget *parent)
    : ScreenWithScreenPopupsAbstract(parent), m_languageComboBoxName(QStringLiteral("cbbLanguage")),
      m_ui(std::make_unique<Ui::SettingsScreen>())
{
    QWidget *page = addVariantPage(0);
    m_ui->setupUi(page);
    m_ui->lblVersion->setVersionText(tr("Version %1 %2"));
    setupVariantPage(page);
    initScreen(this);
}

SettingsScreen::~SettingsScreen() = default;

QString SettingsScreen::screenName() const
{
    return SCREEN_NAME;
}

QList<CustomPopup *> SettingsScreen::popups() const
{
    return {m_ui->cbbLanguage->popup()};
}

void SettingsScreen::setLanguagesModel(QAbstractItemModel *a_model)
{
    m_ui->cbbLanguage->setModel(a_model);
}

void SettingsScreen::setAppLanguage(QLocale::Language a_appLanguage)
{
    const QString name = Utils::languageNativeName(a_appLanguage);
    // An empty name must select nothing, even should a row be empty too.
    const int row =
        name.isEmpty()
            ? -1
            : m_ui->cbbLanguage->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_ui->cbbLanguage->setCurrentIndex(row);
}

void SettingsScreen::setupVariantPage(QWidget *a_page)
{
    m_ui->cbbLanguage->popup()->setObjectName(QStringLiteral("LanguageComboBoxPopup"));
    m_ui->cbbLanguage->setShowCaption(1);
    // The caption names the box; the language in use stands beside it, as it is on start and
    // after every switch.
    QLabel *current = m_ui->cbbLanguage->button()->addLabel(QStringLiteral("lblCurrentLanguage"));
    current->setTextFormat(Qt::PlainText);
    current->setText(m_ui->cbbLanguage->currentText());
    connect(m_ui->cbbLanguage, &QComboBox::currentTextChanged, current, &QLabel::setText);
    setFirstFocus(m_ui->cbbLanguage);
    connect(m_ui->cbbLanguage, QOverload<int>::of(&QComboBox::activated), this,
            &SettingsScreen::currentLanguageIndexChanged);
    connectButtonClicked(m_ui->btnTermsOfUse, &SettingsScreen::goToTermsOfUse);
    connectButtonClicked(m_ui->btnPrivacyPolicy, &SettingsScreen::goToPrivacyPolicy);
    // The option is not offered: the tunnel always encrypts its headers.
    m_ui->frmEncryption->hide();
    ScreenWithScreenPopupsAbstract::setupVariantPage(a_page);
}

void initSettingsScreen(SettingsScreen *a_screen)
{
    logInitialized(a_screen);
    AppController *controller = AppController::instance();
    AppLanguageController *languages = controller->languageController();
    QObject::connect(a_screen, &SettingsScreen::currentLanguageIndexChanged, languages,
                     &AppLanguageController::setCurrentLanguageIndex);
    a_screen->setLanguagesModel(languages->languagesModel());
    a_screen->setAppLanguage(languages->currentLanguage());
    QObject::connect(a_screen, &SettingsScreen::goToTermsOfUse, controller,
                     &AppController::goToTermsOfUse);
    QObject::connect(a_screen, &SettingsScreen::goToPrivacyPolicy, controller,
                     &AppController::goToPrivacyPolicy);
    QObject::connect(a_screen, &SettingsScreen::goToFAQ, controller, &AppController::goToFAQ);
    // The language list opens on the main layout's popup screen; both are made here when the
    // window has not needed them yet, and neither is shown.
    if (MainWindowBase *window = controller->mainWindow()) {
        if (MultiScreenAbstract *central = window->mainScreen()) {
            auto *layout = central->getOrCreateSubScreen<MainScreenLayout>(-1);
            a_screen->attachPopupsToScreen(layout->getOrCreateSubScreen<ComboBoxPopupScreen>(-1));
        }
    }
}
