/*
 * Wires the window, the navigation machine, the language and the link to the service into one
 * running program, mostly through signals. Replies from the service arrive as signals of the
 * command objects; they are stored in the shared data objects or passed on as this controller's
 * own signals, while user requests go the other way through the connection controller. Closing a
 * layer only emits a signal and leaves the change of state to the machine's transitions. A failed
 * request for the servers list is repeated with growing pauses, and both the pause timer and the
 * user can trigger the next attempt.
 */
#include "app_controller.h"
#include "app_language_controller.h"

#include "main_window_base.h"
#include "service_ctl.h"
#include "xoq_bug_report_data.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_last_connection_data.h"
#include "xoq_cmd_news.h"
#include "xoq_cmd_server_data.h"
#include "xoq_cmd_ping_server.h"
#include "xoq_cmd_send_bug_report.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_cmd_sign_up.h"
#include "xoq_cmd_states.h"
#include "xoq_cmd_stats.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_cmd_user_data.h"
#include "xoq_data_local.h"
#include "xoq_network_error_text.h"
#include "xoq_news.h"
#include "xoq_servers_data.h"

#include <QDebug>
#include <QShortcut>
#include <QTimer>

using namespace XoqGuiCommands;

AppController::AppController(const MainWindowFactory &windowFactory)
    : AppController(windowFactory, Timings())
{
}

AppController::AppController(const MainWindowFactory &windowFactory, const Timings &timings)
    : m_timings(timings), m_brandProperties(nullptr), m_connectionController(this),
      m_stateMachine(std::make_unique<AppStateMachine>())
{
    // The command objects must exist first: the service link is built on their controller, and
    // connectCommands() fetches pointers that stay null until this call.
    XoqJsonCmdController *cmdController = m_connectionController.createCommands();
    m_serviceCtl = std::make_unique<ServiceCtl>(cmdController);
    m_serviceCtl->setReconnectPeriod(m_timings.serviceReconnectMs);
    qDebug() << "Appcontroller created";
    // start() only schedules the machine. The initial states are entered once the event loop runs,
    // so the entry actions and transitions added further down are in place by then.
    m_stateMachine->start();
    // Made before the window, because its constructor applies the stored or system language at
    // once and the window's texts are then built in that language.
    m_languageController = std::make_unique<AppLanguageController>(m_brandProperties.languages());

    // Without a factory the plain base window serves: its screen activators do nothing, so the
    // state entry actions can still call them.
    m_mainWindow.reset(windowFactory ? windowFactory() : new MainWindowBase);
    connect(m_languageController.get(), &AppLanguageController::appRetranslated, m_mainWindow.get(),
            &MainWindowBase::refreshScreens);

    connectStateEntryActions();
    connectServiceLinkActions();
    connectDroppedConnectionActions();
    // Escape emits goBack, the same signal cancelBugReport() uses, and the handler set in
    // connectCommands() picks the layer to close. The window owns the shortcut.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_mainWindow.get());
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &AppController::goBack);
    addStateTransitions();
    addServiceLinkTransitions();
    // Needs the service link, the language controller and the window, so it follows the creation
    // of all three.
    connectCommands();
}

AppController::~AppController() = default;

AppController *AppController::instance()
{
    return XoqShared<AppController>::get("AppController");
}

AppController *AppController::existingInstance()
{
    return XoqShared<AppController>::current();
}

void AppController::cancelBugReport()
{
    // Set before the layer closes: an answer that still arrives must find the flag and be dropped
    // by onBugReportSent().
    m_bugReportCancelled = true;
    emit goBack();
}

// An empty number is a report the service could not store: its text stays for the next try.
void AppController::onBugReportSent(const QString &a_number)
{
    // A dropped answer changes neither the last number nor the message, so the text the user typed
    // survives a cancel.
    if (m_bugReportCancelled) {
        qInfo() << "The answer to a cancelled bug report is dropped";
        return;
    }
    XoqBugReportData *data = XoqBugReportData::instance();
    // Stored even when empty, so that an earlier report's number does not stand for this failed
    // one.
    data->setLastSentNumber(a_number);
    if (!a_number.isEmpty()) {
        data->setMessage(QString());
    }
}

void AppController::setLastServer(const QString &a_server)
{
    if (a_server == m_lastServer) {
        return;
    }
    m_lastServer = a_server;
    emit lastServerChanged(a_server);
}

// Translates the layer's parent state into the signal that closes it. Both popup layers share one
// signal, and sign-up and password recovery return to sign-in. Null, or a state not named here,
// does nothing.
void AppController::closeTopLayer(QState *a_layer)
{
    AppStateMachine *sm = m_stateMachine.get();
    if (!a_layer) {
        return;
    }
    if (a_layer == &sm->guiStartedFAQ) {
        emit closingFAQCaused();
    } else if (a_layer == &sm->guiStartedBugReport) {
        emit closingBugReportCaused();
    } else if (a_layer == &sm->guiStartedPopup || a_layer == &sm->guiStartedScreenPopup) {
        emit closingPopupCaused();
    } else if (a_layer == &sm->guiStartedInformation) {
        emit closingInformationCaused();
    } else if (a_layer == &sm->guiStartedPersonal) {
        emit closingPersonalCaused();
    } else if (a_layer == &sm->guiStartedMainLoginSignUp ||
               a_layer == &sm->guiStartedMainLoginPasswordRecovery) {
        emit goToSignIn();
    }
}

void AppController::sendCurrentBugReport()
{
    m_connectionController.sendingBugReportRequest(XoqBugReportData::instance()->message());
}

void AppController::sendingGetNewsRequest()
{
    m_connectionController.sendingGetNewsRequest();
}

void AppController::onServersListUpdate(const XoqServerInfoList &a_servers)
{
    qDebug() << "Updating servers list";
    XoqServersData *servers = XoqServersData::instance();
    // A list asked for again (the service came back) keeps the server the user chose.
    const QString chosen = servers->currentServerName();
    bool chosenListed = false;
    servers->clearServerList();
    for (const XoqServerInfo &server : a_servers) {
        qDebug() << "XoqServer address:" << server.address << " address6:" << server.address6
                 << "port:" << server.port << "name:" << server.name
                 << "location:" << XoqServerInfo::locationName(server.location);
        servers->addServer(server);
        // The check for an empty name keeps a nameless server from passing as the user's choice
        // when nothing was chosen.
        chosenListed = chosenListed || (!chosen.isEmpty() && server.name == chosen);
    }
    if (chosenListed) {
        servers->setCurrentServer(chosen);
    }
    // Unless the service already said which server its Connect goes to, before this list.
    (void)servers->takeServerFromService(); // false: the user's choice stands
    // Emitted last, so listeners see the full list with its current server already settled.
    emit sigServersListUpdated();
}

void AppController::onLogInRequested()
{
    const XoqDataLocal *data = XoqDataLocal::instance();
    // Both parts of the account are needed; with either one empty the user is sent to the sign-in
    // screen instead of connecting.
    if (!data->login().isEmpty() && !data->password().isEmpty()) {
        emit connectionRequested();
    } else {
        emit goToSignIn();
    }
}

// Starts one pause and doubles the next, up to the maximum. With a first pause of 5000 ms and a
// maximum of 60000 ms the pauses run 5, 10, 20, 40, 60, 60 s. A failure reported while a pause is
// running is ignored, so it neither lengthens the wait nor replaces the reason shown.
void AppController::retryServersList(const QString &a_reason)
{
    if (m_serversListRetry.isActive()) {
        return;
    }
    const int pauseMs = m_serversListPauseMs;
    m_serversListRetry.start(pauseMs);
    // The inner qMax keeps a maximum set below the first pause from shortening it: 5000 ms with a
    // maximum of 2000 ms stays at 5000 ms.
    m_serversListPauseMs = qMin(pauseMs * 2, qMax(m_timings.serversListRetryMaxMs, pauseMs));
    qInfo() << "Servers list asked again in" << pauseMs << "ms";
    m_serversListFailure = a_reason;
    m_serversListCountdown.start();
    tellServersListRetry();
}

// Called as the pause starts and then by each tick of the countdown, which stops itself once no
// retry is pending.
void AppController::tellServersListRetry()
{
    if (!m_serversListRetry.isActive()) {
        m_serversListCountdown.stop();
        return;
    }
    // A coarse timer may fire a little late: the line never says more than the pause.
    const int leftMs = qMin(m_serversListRetry.remainingTime(), m_serversListRetry.interval());
    // Rounds up to whole seconds: 4200 ms left reads as 5 s, and 0 s appears only when no time is
    // left.
    const int seconds = (leftMs + 999) / 1000;
    emit serversListFailed(
        tr("The list of servers could not be loaded. %1 The window tries again by itself in %2 s.")
            .arg(m_serversListFailure, QString::number(seconds)));
}

// Works only during a pause, so repeated clicks cannot send a second request while one is under
// way. The pause length is not reset: if this attempt fails too, the next wait is the longer one
// already computed.
void AppController::retryServersListNow()
{
    if (!m_serversListRetry.isActive()) {
        return;
    }
    qInfo() << "Servers list asked again at the user's request";
    m_serversListRetry.stop();
    askServersListAgain();
}

// Reached from the timer's timeout and from the user's request. The countdown stops first, so that
// no old failure line is repeated over the new attempt.
void AppController::askServersListAgain()
{
    m_serversListCountdown.stop();
    emit serversListAskedAgain();
    m_connectionController.serversListCmd()->sendCmdGetServersList();
}

// Drops any pending retry and returns to the shortest pause; it sends no request itself.
void AppController::restartServersListRetries()
{
    m_serversListRetry.stop();
    m_serversListCountdown.stop();
    m_serversListPauseMs = m_timings.serversListRetryMs;
}

void AppController::connectCommands()
{
    ConnectionController *cc = &m_connectionController;
    ServiceCtl *ctl = m_serviceCtl.get();

    // With nothing open the machine reports a null layer, which closeTopLayer() ignores.
    connect(this, &AppController::goBack, this,
            [this] { closeTopLayer(m_stateMachine->activeLayerState()); });
    connect(this, &AppController::logInRequested, this, &AppController::onLogInRequested);

    // Runs on every new link, since the service may have changed state or been restarted in
    // between.
    connect(ctl, &XoqServiceClient::ctlConnected, this, [cc] {
        qDebug() << "ServiceCtl::ctlConnected";
        cc->statesCmd()->requestStates();
        cc->userDataCmd()->requestUserData();
    });
    // The command refuses an answer with an empty user or password, so a freshly started
    // service never wipes the account the program already holds.
    connect(cc->userDataCmd(), &XoqCmdUserData::sigUserData, this,
            [](const QString &user, const QString &password, const QString &) {
                XoqDataLocal::instance()->setLogin(user);
                XoqDataLocal::instance()->setPassword(password);
            });
    connect(cc->serverDataCmd(), &XoqCmdServerData::sentCurrentServerInfo, this,
            [](const XoqServerInfo &server) {
                XoqServersData::instance()->setCurrentServerFromService(&server);
            });
    // A tunnel that is up has a start time and traffic counts; the replies fill the connection
    // info through the connections below.
    connect(cc->statesCmd(), &XoqCmdStates::sigTunnelCreated, this, [cc] {
        cc->lastConnectionDataCmd()->sendCmd();
        cc->statsCmd()->requestTrafficStats(true);
    });
    connect(cc->tunTapCmd(), &XoqCmdTunTap::sigTapOk, this, [ctl] {
        ctl->tapStatus = true;
        emit ctl->sigTunTapPresent();
    });
    connect(cc->tunTapCmd(), &XoqCmdTunTap::sigTapError, this, [ctl] {
        ctl->tapStatus = false;
        emit ctl->sigTunTapError();
    });
    XoqServerConnectionInfo *info = cc->serverConnectionInfo();
    connect(cc->statsCmd(), &XoqCmdStats::sigReadWriteBytesStat, info,
            [info](qlonglong readBytes, qlonglong writeBytes, qlonglong readPackage,
                   qlonglong writePackage) {
                info->setStatistic(
                    static_cast<qulonglong>(readBytes), static_cast<qulonglong>(writeBytes),
                    static_cast<qulonglong>(readPackage), static_cast<qulonglong>(writePackage));
            });
    connect(cc->lastConnectionDataCmd(), &XoqCmdLastConnectionData::sigLastConnectionData, info,
            &XoqServerConnectionInfo::setStartTime);
    connect(cc->statesCmd(), &XoqCmdStates::sigUserStateConnect, this,
            [] { qDebug() << "User request state connect"; });
    connect(cc->statesCmd(), &XoqCmdStates::sigUserStateDisconnect, this,
            [] { qDebug() << "User request state disconnect"; });

    XoqCmdServersList *list = cc->serversListCmd();
    // Single shot matters beyond the timing: an active timer means a pause is running, and
    // retryServersList() and retryServersListNow() both rely on that.
    m_serversListRetry.setSingleShot(true);
    restartServersListRetries();
    connect(&m_serversListRetry, &QTimer::timeout, this, &AppController::askServersListAgain);
    m_serversListCountdown.setInterval(1000);
    connect(&m_serversListCountdown, &QTimer::timeout, this, &AppController::tellServersListRetry);
    // Connected ahead of onServersListUpdate(), as slots run in the order of connection: the
    // retries are reset before the new list is announced.
    connect(list, &XoqCmdServersList::sigServersListUpdate, this,
            &AppController::restartServersListRetries);
    connect(list, &XoqCmdServersList::sigServersListUpdate, this,
            &AppController::onServersListUpdate);
    // An empty list counts as a failure and is asked for again; the servers already held are not
    // cleared.
    connect(list, &XoqCmdServersList::sigEmptyList, this, [this] {
        qDebug() << "empty nodelist...";
        retryServersList(tr("The control server offers no servers right now."));
    });
    // Relayed to the general network error signal, so the handler below covers both cases with one
    // retry.
    connect(list, &XoqCmdServersList::sigNetworkUnreachable, list,
            &XoqCmdServersList::sigErrorNetwork);
    connect(list, &XoqCmdServersList::sigErrorNetwork, this,
            [this](const QString &msg, QNetworkReply::NetworkError failure) {
                qDebug() << "network error on nodelist request...";
                qDebug() << msg;
                retryServersList(XoqNetworkErrorText::sentenceWhileRetried(failure));
            });
    connect(cc->connectCmd(), &XoqCmdConnect::errorMessage, this, [this](const QString &message) {
        // Kept before the signal goes out, so that whoever handles connectionError can already
        // read the message.
        m_lastConnectionError = message;
        emit connectionError();
    });

    XoqNews *news = XoqNews::instance();
    connect(cc->newsCmd(), &XoqCmdNews::sigGotNews, news, &XoqNews::addNewsByList);
    // Messages take turns: closing the banner is what asks for the next one, as the banner drops a
    // message that comes while it is up.
    connect(news, &XoqNews::haveNews, m_mainWindow.get(), &MainWindowBase::showNews);
    connect(news, &XoqNews::haveUpdate, this, &AppController::sigUpdate);
    connect(m_mainWindow.get(), &MainWindowBase::newsClosed, news, &XoqNews::giveNextNews);
    // Connected after refreshScreens(), so the screens are rebuilt first and the open banner is
    // then given its text in the new language.
    connect(m_languageController.get(), &AppLanguageController::appRetranslated, m_mainWindow.get(),
            [this, news] { m_mainWindow->retranslateNews(news->currentText()); });

    connect(cc->sendBugReportCmd(), &XoqCmdSendBugReport::sigBugReportSent, this,
            &AppController::onBugReportSent);
    connect(cc->signUpCmd(), &XoqCmdSignUp::sigSignUpAnswer, this, &AppController::signUpAnswer);
}
