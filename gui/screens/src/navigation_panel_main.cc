/*
 * Implements the top panel, whose look follows the window's GuiState. A table gives the visible
 * parts and the caption for a state; setStateActiveScreen finds the row and applies it. The
 * initializer feeds it the window's current state and later changes, and sends the panel's button
 * signals to the controller. The last state is remembered so that the look can be applied again
 * after a popup has written its own caption.
 */
#include "navigation_panel_main.h"

#include "app_controller.h"
#include "gui_constants.h"
#include "ui_navigation_panel_main.h"

#include <QDebug>

namespace {

// Keep leaves a part as the previous state had it.
enum class Part { Keep, Hide, Show };

// What one GuiState shows: the three button frames, the last-screen label and the caption
// (null: keep the caption shown before).
struct PanelLook {
    // The key of the row. The search stops at the first match, so a state should have one row.
    MainWindowBase::GuiState state;
    Part settings;
    Part back;
    Part lastScreen;
    Part bug;
    // Holds the source text. It is translated when the row is applied, so a new language shows up
    // the next time that happens.
    const char *caption;
    // False shows the caption exactly as written, without asking the translator.
    bool translated;
};

/* clang-format off */
const PanelLook kLooks[] = {
    {MainWindowBase::GuiSettings,      Part::Hide, Part::Show, Part::Hide, Part::Hide,
     QT_TRANSLATE_NOOP("NavigationPanelMain", "Settings"), true},
    {MainWindowBase::GuiMain,          Part::Show, Part::Hide, Part::Hide, Part::Show,
     "YaltoVPN", false},
    {MainWindowBase::GuiBugReport,     Part::Hide, Part::Show, Part::Hide, Part::Hide,
     QT_TRANSLATE_NOOP("NavigationPanelMain", "Bug report"), true},
    {MainWindowBase::GuiTermsOfUse,    Part::Hide, Part::Show, Part::Show, Part::Hide,
     QT_TRANSLATE_NOOP("NavigationPanelMain", "Terms of use"), true},
    {MainWindowBase::GuiPrivacyPolicy, Part::Hide, Part::Show, Part::Show, Part::Hide,
     QT_TRANSLATE_NOOP("NavigationPanelMain", "Privacy Policy"), true},
    {MainWindowBase::GuiChooseServer,  Part::Hide, Part::Keep, Part::Show, Part::Hide,
     nullptr, false},
};
/* clang-format on */

void apply(QWidget *a_widget, Part a_part)
{
    // With Keep, the choose-server state inherits the back button: entered from settings it stays
    // visible, entered from the main state it stays hidden.
    if (a_part != Part::Keep) {
        a_widget->setVisible(a_part == Part::Show);
    }
}

} // namespace

const QString NavigationPanelMain::SCREEN_NAME = ScreenNames::NAVIGATION_PANEL_MAIN;

NavigationPanelMain::NavigationPanelMain(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::NavigationPanelMain>())
{
    buildSinglePage<NavigationPanelMain>(*m_ui);
}

NavigationPanelMain::~NavigationPanelMain() = default;

void NavigationPanelMain::setupVariantPage(QWidget *a_page)
{
    Q_UNUSED(a_page)
    connect(m_ui->btnBack, &QPushButton::clicked, this, &NavigationPanelMain::goBack);
    connect(m_ui->btnSettings, &QPushButton::clicked, this, &NavigationPanelMain::goToSettings);
    connect(m_ui->btnBug, &QPushButton::clicked, this, &NavigationPanelMain::goToBugReport);
}

void NavigationPanelMain::setLastScreenText(const QString &a_name)
{
    m_ui->lblLastScreen->setText(a_name);
}

void NavigationPanelMain::setBackState(bool a_backState)
{
    // The flag records what this method last set. setStateActiveScreen works on the frmBtnBack
    // frame and does not touch the flag.
    if (a_backState == m_backState) {
        return;
    }
    applyToAllVariants(m_backButtonName, WidgetProperties::VISIBLE, a_backState);
    m_backState = a_backState;
}

void NavigationPanelMain::setActiveScreen(const QString &a_nameScreen)
{
    Q_UNUSED(a_nameScreen)
}

void NavigationPanelMain::updaetePanel()
{
    // A popup may have replaced the caption in the meantime; applying the remembered state writes
    // it again if its row has one.
    setStateActiveScreen(m_activeState);
}

void NavigationPanelMain::setStateActiveScreen(MainWindowBase::GuiState a_state)
{
    // Stored before the search, so a state without a row is remembered too, although it leaves the
    // panel unchanged.
    m_activeState = a_state;
    for (const PanelLook &look : kLooks) {
        if (look.state != a_state) {
            continue;
        }
        apply(m_ui->frmBtnSettings, look.settings);
        apply(m_ui->frmBtnBack, look.back);
        apply(m_ui->lblLastScreen, look.lastScreen);
        apply(m_ui->frmBtnBug, look.bug);
        if (look.caption) {
            m_ui->lblCaption->setText(look.translated ? tr(look.caption)
                                                      : QString::fromLatin1(look.caption));
        }
        return;
    }
}

void initNavigationPanelMain(NavigationPanelMain *a_panel)
{
    logInitialized(a_panel);
    AppController *app = AppController::instance();
    QObject::connect(a_panel, &NavigationPanelMain::goToSettings, app,
                     &AppController::goToSettings);
    QObject::connect(a_panel, &NavigationPanelMain::goToBugReport, app,
                     &AppController::goToBugReport);
    QObject::connect(a_panel, &NavigationPanelMain::goToBugReport,
                     [] { qDebug() << "goToBugReport"; });
    QObject::connect(a_panel, &NavigationPanelMain::goBack, app, &AppController::goBack);
    QObject::connect(a_panel, &NavigationPanelMain::goToAccount, app, &AppController::goToAccount);
    QObject::connect(a_panel, &NavigationPanelMain::goToConnections, app,
                     &AppController::goToConnection);
    QObject::connect(a_panel, &NavigationPanelMain::goToFAQ, app, &AppController::goToFAQ);

    // Without a window the panel still keeps its links to the controller, but its look follows no
    // state.
    MainWindowBase *window = app->mainWindow();
    if (window) {
        // The signal connected next reports later changes only, so the present state has to be
        // applied by hand.
        a_panel->setStateActiveScreen(window->currentGuiState());
        QObject::connect(window, &MainWindowBase::currentGuiStateChanged, a_panel,
                         &NavigationPanelMain::setStateActiveScreen);
        // The program's window announces the titles of the screens it enters; a window that
        // does not (a bare base window) leaves the label as it is.
        if (window->metaObject()->indexOfSignal("enteredScreen(QString)") >= 0) {
            // The signal is looked up by name because the pointer is of the base type. The
            // compiler does not check these strings: renaming the signal or the slot would break
            // the link at run time.
            QObject::connect(window, SIGNAL(enteredScreen(QString)), a_panel,
                             SLOT(setLastScreenText(QString)));
        }
    }
    QObject::connect(app, &AppController::screenPopupHidden, a_panel,
                     &NavigationPanelMain::updaetePanel);
}
