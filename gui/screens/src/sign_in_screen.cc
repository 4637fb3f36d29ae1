#include "sign_in_screen.h"

#include "app_controller.h"
#include "clickable_label.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "custom_line_edit.h"
#include "gui_constants.h"
#include "password_line_edit.h"
#include "screen_initializers.h"
#include "ui_sign_in_screen.h"
#include "utils.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_data_local.h"
#include "xoq_servers_data.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>

const QString SignInScreen::SCREEN_NAME = ScreenNames::SIGN_IN;

namespace {

// What the status line says in each connection state, and whether the user may start a
// connection or change the account and server then.
struct StateView {
    const char *text;
    bool canConnect;
    bool canEdit;
};

StateView stateView(ConnectionState a_state)
{
    switch (a_state) {
    case ConnectionState::ServiceConnecting:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Connecting to service..."), false, true};
    case ConnectionState::ServersListLoading:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Loading servers list..."), false, true};
    case ConnectionState::Disconnected:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Choose a server and connect"), true, true};
    case ConnectionState::Connecting:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Connecting..."), false, false};
    case ConnectionState::Connected:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Connected"), false, true};
    case ConnectionState::Reconnecting:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Reconnecting..."), false, false};
    case ConnectionState::Disconnecting:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Disconnecting..."), false, false};
    case ConnectionState::ServerChanging:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Changing server..."), false, false};
    }
    return {"", false, false};
}

// States that begin a new connection step: an older error no longer applies once one starts.
bool startsNewStep(ConnectionState a_state)
{
    return a_state != ConnectionState::ServiceConnecting &&
           a_state != ConnectionState::ServersListLoading &&
           a_state != ConnectionState::Disconnected;
}

template <typename Edit> void setFieldText(Edit *a_edit, const QString &a_text)
{
    // Writing back what the user just typed would move the cursor to the end.
    if (a_edit->text() != a_text) {
        a_edit->setText(a_text);
    }
}

} // namespace

SignInScreen::SignInScreen(QWidget *parent) : AdaptiveScreen(parent), m_ui(new Ui::SignInScreen)
{
    QWidget *page = addVariantPage(0);
    m_ui->setupUi(page);
    setupVariantPage(page);
    setState(m_state);
    initScreen(this);
}

SignInScreen::~SignInScreen() = default;

void SignInScreen::setupVariantPage(QWidget *a_page)
{
    m_edtEmail = a_page->findChild<CustomLineEdit *>("edtEmail");
    m_edtPassword = a_page->findChild<PasswordLineEdit *>("edtPassword");
    m_cbbServer = a_page->findChild<ComboBox *>("cbbServer");
    // The list floats below the box over the window; the sheet styles it under this name.
    if (m_cbbServer->popup()) {
        m_cbbServer->popup()->setObjectName(QStringLiteral("cbbServer_popup"));
    }
    m_btnConnect = a_page->findChild<QPushButton *>("btnConnect");
    m_lblStatusMessage = a_page->findChild<QLabel *>("lblStatusMessage");
    m_edtPassword->setEchoMode(QLineEdit::Password);

    const std::pair<QLineEdit *, void (SignInScreen::*)(QString)> edits[] = {
        {m_edtEmail, &SignInScreen::loginEdited},
        {m_edtPassword, &SignInScreen::passwordEdited},
    };
    for (const auto &[edit, edited] : edits) {
        connect(edit, &QLineEdit::textEdited, this, edited);
        connect(edit, &QLineEdit::textEdited, this, &SignInScreen::clearError);
    }
    connect(m_cbbServer, QOverload<int>::of(&QComboBox::activated), this, [this](int a_row) {
        clearError();
        emit serverChanged(a_row);
    });
    connect(m_btnConnect, &QPushButton::clicked, this, &SignInScreen::requestConnection);
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    enter->setContext(Qt::WindowShortcut);
    connect(enter, &QShortcut::activated, this, [this] {
        if (m_btnConnect->isEnabled()) {
            requestConnection();
        }
    });
    connect(a_page->findChild<ClickableLabel *>("lblSignUp"), &ClickableLabel::clicked, this,
            &SignInScreen::goToSignUp);
    connect(a_page->findChild<ClickableLabel *>("lblForgotPassword"), &ClickableLabel::clicked,
            this, &SignInScreen::goToPasswordRecovery);
}

void SignInScreen::setServersModel(QAbstractItemModel *a_model)
{
    // ComboBox's own setModel hands the model to its popup list first.
    m_cbbServer->setModel(a_model);
}

void SignInScreen::setState(ConnectionState state)
{
    m_state = state;
    const StateView view = stateView(state);
    if (startsNewStep(state) || !m_errorShown) {
        showStatus(tr(view.text), false);
    }
    m_btnConnect->setEnabled(view.canConnect);
    for (QWidget *input :
         {static_cast<QWidget *>(m_edtEmail), static_cast<QWidget *>(m_edtPassword),
          static_cast<QWidget *>(m_cbbServer)}) {
        input->setEnabled(view.canEdit);
    }
}

void SignInScreen::setCurrentServerName(QString serverName)
{
    m_cbbServer->setCurrentIndex(m_cbbServer->findText(serverName));
}

void SignInScreen::setErrorMessage(QString message)
{
    if (message.isEmpty()) {
        return;
    }
    showStatus(message, true);
}

void SignInScreen::setLogin(const QString &a_login)
{
    setFieldText(m_edtEmail, a_login);
}

void SignInScreen::setPassword(const QString &a_password)
{
    setFieldText(m_edtPassword, a_password);
}

void SignInScreen::requestConnection()
{
    const bool noEmail = m_edtEmail->text().trimmed().isEmpty();
    const bool noPassword = m_edtPassword->text().isEmpty();
    Utils::setPropertyAndRepolish(m_edtEmail, WidgetProperties::WRONG, noEmail);
    Utils::setPropertyAndRepolish(m_edtPassword, WidgetProperties::WRONG, noPassword);
    if (noEmail || noPassword) {
        showStatus(tr("Enter your email and password"), true);
        return;
    }
    clearError();
    emit connectionRequested();
}

void SignInScreen::clearError()
{
    Utils::setPropertyAndRepolish(m_edtEmail, WidgetProperties::WRONG, false);
    Utils::setPropertyAndRepolish(m_edtPassword, WidgetProperties::WRONG, false);
    if (m_errorShown) {
        showStatus(tr(stateView(m_state).text), false);
    }
}

void SignInScreen::showStatus(const QString &a_text, bool a_wrong)
{
    m_errorShown = a_wrong;
    m_lblStatusMessage->setText(a_text);
    Utils::setPropertyAndRepolish(m_lblStatusMessage, WidgetProperties::WRONG, a_wrong);
}

void initSignInScreen(SignInScreen *a_screen)
{
    logInitialized(a_screen);
    AppController *controller = AppController::instance();
    ConnectionController *connection = controller->connectionController();
    XoqServersData *servers = XoqServersData::instance();
    XoqDataLocal *local = XoqDataLocal::instance();
    a_screen->setServersModel(servers);
    a_screen->setState(controller->stateMachine()->connectionState());
    a_screen->setCurrentServerName(servers->currentServerName());
    a_screen->setLogin(local->login());
    a_screen->setPassword(local->password());
    QObject::connect(controller, &AppController::serverConnectionStateChanged, a_screen,
                     &SignInScreen::setState);
    QObject::connect(servers, &XoqServersData::currentServerNameChanged, a_screen,
                     &SignInScreen::setCurrentServerName);
    QObject::connect(controller, &AppController::sigNetworkUnavailable, a_screen,
                     &SignInScreen::setErrorMessage);
    QObject::connect(a_screen, &SignInScreen::serverChanged, servers,
                     QOverload<int>::of(&XoqServersData::setCurrentServer));
    QObject::connect(a_screen, &SignInScreen::connectionRequested, controller,
                     &AppController::connectionRequested, Qt::QueuedConnection);
    QObject::connect(connection->connectCmd(), &XoqCmdConnect::errorMessage, a_screen,
                     &SignInScreen::setErrorMessage);
    QObject::connect(connection->serversListCmd(), &XoqCmdServersList::sigErrorNetwork, a_screen,
                     &SignInScreen::setErrorMessage);
    QObject::connect(a_screen, &SignInScreen::loginEdited, local, &XoqDataLocal::setLogin);
    QObject::connect(a_screen, &SignInScreen::passwordEdited, local, &XoqDataLocal::setPassword);
    QObject::connect(local, &XoqDataLocal::loginChanged, a_screen, &SignInScreen::setLogin);
    QObject::connect(local, &XoqDataLocal::passwordChanged, a_screen, &SignInScreen::setPassword);
    QObject::connect(a_screen, &SignInScreen::goToSignUp, controller, &AppController::goToSignUp);
    QObject::connect(a_screen, &SignInScreen::goToPasswordRecovery, controller,
                     &AppController::goToPasswordRecovery);
}
