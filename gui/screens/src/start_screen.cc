/*
 * Shows what the program is waiting for while the service link and then the servers list are
 * awaited. initStartScreen connects the controller, the service client and the list command to the
 * screen: state changes go through setState, while service errors go straight to the status label
 * as text. A failed list brings up the retry button, whose click leaves as tryNowClicked and
 * reaches the controller; its serversListAskedAgain signal then hides the button and puts the
 * loading text back.
 */
#include "start_screen.h"

#include "app_controller.h"
#include "gui_constants.h"
#include "screen_initializers.h"
#include "service_ctl.h"
#include "ui_start_screen.h"
#include "xoq_cmd_servers_list.h"

using namespace XoqGuiCommands;

const QString StartScreen::SCREEN_NAME = ScreenNames::START;

StartScreen::StartScreen(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::StartScreen>())
{
    QWidget *page = addVariantPage(0);
    m_ui->setupUi(page);
    m_ui->lblVersion->setVersionText(tr("Version %1 %2"));
    m_ui->btnTryNow->hide();
    connect(m_ui->btnTryNow, &QPushButton::clicked, this, &StartScreen::tryNowClicked);
    setupVariantPage(page);
    initScreen(this);
}

StartScreen::~StartScreen() = default;

void StartScreen::setupVariantPage(QWidget *) {}

// The button is left alone for ServersListLoading, so a repeat of that state changes the text but
// does not withdraw a retry on offer.
void StartScreen::setState(ConnectionState a_state)
{
    const QString link = AppStateMachine::serviceLinkText(a_state);
    // Only the link's own states and the list's loading are ever seen under the start screen.
    // Only a failed list's pause can be cut short, and only while the list is what is awaited.
    if (a_state != ConnectionState::ServersListLoading) {
        m_ui->btnTryNow->hide();
    }
    // The loading text wins over any link text; an empty link text falls back to the connecting
    // message, so the label is not left blank.
    m_ui->lblSystemStatus->setText(a_state == ConnectionState::ServersListLoading
                                       ? tr("Loading servers list...")
                                       : (link.isEmpty() ? tr("Connecting to service...") : link));
}

void StartScreen::setStatusText(const QString &a_text)
{
    m_ui->lblSystemStatus->setText(a_text);
}

void StartScreen::showServersListRetry(const QString &a_text)
{
    setStatusText(a_text);
    m_ui->btnTryNow->show();
}

void StartScreen::showServersListAsked()
{
    // Hidden here because setState leaves the button as it is for the loading state.
    m_ui->btnTryNow->hide();
    setState(ConnectionState::ServersListLoading);
}

void initStartScreen(StartScreen *a_screen)
{
    AppController *controller = AppController::instance();
    XoqCmdServersList *serversList = controller->connectionController()->serversListCmd();
    // The signal reports only later changes, so the present state is read once by hand.
    a_screen->setState(controller->stateMachine()->connectionState());
    QObject::connect(controller, &AppController::serverConnectionStateChanged, a_screen,
                     &StartScreen::setState);
    QObject::connect(controller, &AppController::serversListFailed, a_screen,
                     &StartScreen::showServersListRetry);
    QObject::connect(controller, &AppController::serversListAskedAgain, a_screen,
                     &StartScreen::showServersListAsked);
    QObject::connect(a_screen, &StartScreen::tryNowClicked, controller,
                     &AppController::retryServersListNow);
    QObject::connect(controller->serviceCtl(), &XoqServiceClient::error, a_screen,
                     &StartScreen::setStatusText);
    // With the screen as context object, Qt drops this connection when the screen is destroyed and
    // the captured pointer is not used afterwards.
    QObject::connect(serversList, &XoqCmdServersList::sigServersListUpdate, a_screen,
                     [a_screen] { a_screen->setState(ConnectionState::ServersListLoading); });
    logInitialized(a_screen);
}
