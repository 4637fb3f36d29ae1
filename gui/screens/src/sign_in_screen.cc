/*
 * Shows the sign-in form and turns the connection state into what the user sees and may do.
 * setState looks the state up in stateView and applies the text and permissions found there to the
 * status line, the button and the inputs. Edits and clicks leave as signals, which
 * initSignInScreen links to the controller and the shared data objects; their own signals come
 * back into the setters. Between calls the screen remembers whether an error is on display and
 * where the focus belongs, so a refusal can outlast the state change that follows it.
 */
#include "sign_in_screen.h"

#include "app_controller.h"
#include "clickable_label.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "custom_line_edit.h"
#include "gui_constants.h"
#include "main_screen_layout.h"
#include "main_window_base.h"
#include "popup_screen_base.h"
#include "password_line_edit.h"
#include "screen_initializers.h"
#include "ui_sign_in_screen.h"
#include "utils.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_data_local.h"
#include "xoq_servers_data.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

using namespace XoqGuiCommands;

const QString SignInScreen::SCREEN_NAME = ScreenNames::SIGN_IN;

namespace {

// What the status line says in each connection state (none: the link's own text), whether the
// user may start a connection, cancel the one pending, or change the account and server then.
struct StateView {
    const char *text;
    bool canConnect;
    bool canEdit;
    // Defaults to false, so a row with two flags names canConnect and canEdit in that order; only
    // Connecting and Reconnecting set the third.
    bool canCancel = false;
};

StateView stateView(ConnectionState a_state)
{
    // QT_TRANSLATE_NOOP only marks a literal for extraction and hands it back untranslated.
    // stateText translates it later, at the time it is shown.
    switch (a_state) {
    case ConnectionState::ServiceConnecting:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Connecting to service..."), false, true};
    case ConnectionState::ServersListLoading:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Loading servers list..."), false, true};
    case ConnectionState::Disconnected:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Choose a server and connect"), true, true};
    case ConnectionState::Connecting:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Connecting..."), false, false, true};
    case ConnectionState::Connected:
        // While connected the button is disabled, as neither connecting nor cancelling is allowed,
        // yet the account and the server may still be changed.
        return {QT_TRANSLATE_NOOP("SignInScreen", "Connected"), false, true};
    case ConnectionState::Reconnecting:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Reconnecting..."), false, false, true};
    case ConnectionState::Disconnecting:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Disconnecting..."), false, false};
    case ConnectionState::ServerChanging:
        return {QT_TRANSLATE_NOOP("SignInScreen", "Changing server..."), false, false};
    case ConnectionState::ServiceLost:
    case ConnectionState::ServiceNotRunning:
    case ConnectionState::ServiceNotInstalled:
        return {nullptr, false, true};
    }
    // A value that no case lists ends here, with the button disabled and the inputs locked.
    return {"", false, false};
}

// States that begin a new connection step: an older error no longer applies once one starts.
bool startsNewStep(ConnectionState a_state)
{
    // After a refused password, for example, a return to Disconnected keeps the message on
    // display, while the Connecting of the next attempt replaces it. The three service failure
    // states count as new steps too, so their text also takes the place of an older error.
    return a_state != ConnectionState::ServiceConnecting &&
           a_state != ConnectionState::ServersListLoading &&
           a_state != ConnectionState::Disconnected;
}

QString stateText(ConnectionState a_state)
{
    const char *text = stateView(a_state).text;
    return text ? SignInScreen::tr(text) : AppStateMachine::serviceLinkText(a_state);
}

// A template because setText is not virtual in QLineEdit: the call must be made on the edit's own
// type to reach a setText which that type defines.
template <typename Edit> void setFieldText(Edit *a_edit, const QString &a_text)
{
    // Writing back what the user just typed would move the cursor to the end.
    if (a_edit->text() != a_text) {
        a_edit->setText(a_text);
    }
}

} // namespace

SignInScreen::SignInScreen(QWidget *parent)
    : ScreenWithScreenPopupsAbstract(parent), m_ui(std::make_unique<Ui::SignInScreen>())
{
    // The order matters: setupUi creates the widgets, setupVariantPage looks them up, and setState
    // writes to them. That first setState brings the button and the inputs in line with m_state
    // before initSignInScreen supplies the real state.
    QWidget *page = addVariantPage(0);
    m_ui->setupUi(page);
    setupVariantPage(page);
    setState(m_state);
    initScreen(this);
}

SignInScreen::~SignInScreen() = default;

void SignInScreen::setupVariantPage(QWidget *a_page)
{
    // Widgets are found by object name and used without a null check, so a rename in the form must
    // be repeated here; the compiler will not notice a mismatch.
    m_edtEmail = a_page->findChild<CustomLineEdit *>("edtEmail");
    m_edtPassword = a_page->findChild<PasswordLineEdit *>("edtPassword");
    m_cbbServer = a_page->findChild<ComboBox *>("cbbServer");
    // The list floats below the box over the window; the sheet styles it under this name.
    if (m_cbbServer->popup()) {
        m_cbbServer->popup()->setObjectName(QStringLiteral("cbbServer_popup"));
    }
    ScreenWithScreenPopupsAbstract::setupVariantPage(a_page);
    m_btnConnect = a_page->findChild<QPushButton *>("btnConnect");
    // Keeps the form's own caption so that setState can restore it after "Cancel". It has to be
    // read before the first setState.
    m_connectText = m_btnConnect->text();
    m_lblStatusMessage = a_page->findChild<QLabel *>("lblStatusMessage");
    m_edtPassword->setEchoMode(QLineEdit::Password);

    // textEdited fires for typing but not for setText. Values that arrive through setLogin or
    // setPassword are therefore not sent out again and do not wipe an error.
    const std::pair<QLineEdit *, void (SignInScreen::*)(QString)> edits[] = {
        {m_edtEmail, &SignInScreen::loginEdited},
        {m_edtPassword, &SignInScreen::passwordEdited},
    };
    for (const auto &[edit, edited] : edits) {
        connect(edit, &QLineEdit::textEdited, this, edited);
        connect(edit, &QLineEdit::textEdited, this, &SignInScreen::clearError);
    }
    // activated reports a choice made by the user, so a row selected by setCurrentServerName does
    // not come back as serverChanged.
    connect(m_cbbServer, QOverload<int>::of(&QComboBox::activated), this, [this](int a_row) {
        clearError();
        emit serverChanged(a_row);
    });
    connect(m_btnConnect, &QPushButton::clicked, this, [this] {
        // The state is read at the moment of the click, which lets one handler serve both
        // captions. Without canCancel the click means connect, since setState enables the button
        // for these two cases only.
        if (stateView(m_state).canCancel) {
            emit cancelRequested();
        } else {
            requestConnection();
        }
    });
    // Return starts a connection; it never cancels one.
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    // The shortcut works wherever the focus is in the window and does not depend on the button
    // being enabled, hence the handler's own canConnect test.
    enter->setContext(Qt::WindowShortcut);
    connect(enter, &QShortcut::activated, this, [this] {
        if (stateView(m_state).canConnect) {
            requestConnection();
        }
    });
    connect(a_page->findChild<ClickableLabel *>("lblSignUp"), &ClickableLabel::clicked, this,
            &SignInScreen::goToSignUp);
    connect(a_page->findChild<ClickableLabel *>("lblForgotPassword"), &ClickableLabel::clicked,
            this, &SignInScreen::goToPasswordRecovery);
}

// Picks the first thing still to be done: with a stored email and no password, that is the
// password field.
QWidget *SignInScreen::firstFocus() const
{
    if (m_edtEmail->text().isEmpty()) {
        return m_edtEmail;
    }
    if (m_edtPassword->text().isEmpty()) {
        return m_edtPassword;
    }
    return m_btnConnect;
}

QList<CustomPopup *> SignInScreen::popups() const
{
    QList<CustomPopup *> list;
    if (m_cbbServer && m_cbbServer->popup()) {
        list << m_cbbServer->popup();
    }
    return list;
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
    // A shown error survives only the states that startsNewStep excludes; without an error the
    // text follows every state.
    if (startsNewStep(state) || !m_errorShown) {
        showStatus(stateText(state), false);
    }
    // A connection that never answers can always be called off from here.
    m_btnConnect->setEnabled(view.canConnect || view.canCancel);
    m_btnConnect->setText(view.canCancel ? tr("Cancel") : m_connectText);
    setInputsEnabled(view.canEdit);
}

// A locked input hands the focus on to whatever comes next, where typing goes nowhere: the
// focus comes back when the inputs do.
void SignInScreen::setInputsEnabled(bool a_enabled)
{
    const QList<QWidget *> inputs{m_edtEmail, m_edtPassword, m_cbbServer};
    // The three inputs are switched together, so the email field answers for all of them.
    const bool wasEnabled = m_edtEmail->isEnabled();
    if (wasEnabled && !a_enabled) {
        // The focus must be read before the inputs are disabled, because disabling the focused
        // widget moves it. isAncestorOf covers a focus held by a child inside an input, and that
        // child is what gets remembered.
        QWidget *focus = QApplication::focusWidget();
        for (QWidget *input : inputs) {
            if (focus && (focus == input || input->isAncestorOf(focus))) {
                m_focusWhileLocked = focus;
            }
        }
    }
    for (QWidget *input : inputs) {
        input->setEnabled(a_enabled);
    }
    // Only a real unlocking returns the focus. Going from ServersListLoading to Disconnected
    // leaves the inputs enabled throughout, so the user's focus stays put.
    if (a_enabled && !wasEnabled) {
        returnFocus();
    }
}

// Works by comparing whole texts, so the message must arrive exactly as XoqCmdConnect words it.
// Other messages, such as network errors, give nullptr and are shown without marking a field.
QLineEdit *SignInScreen::fieldNamedBy(const QString &a_message) const
{
    // The refusals of the account name the field at fault.
    if (a_message == XoqCmdConnect::passwordRefusedText()) {
        return m_edtPassword;
    }
    if (a_message == XoqCmdConnect::loginUnknownText()) {
        return m_edtEmail;
    }
    return nullptr;
}

// Called both when an error arrives and when the inputs unlock, as either may come first. If a
// password is refused during Connecting, the field is still disabled and the call returns with
// m_fieldAtFault kept; the unlocking on Disconnected then calls again and succeeds. The field at
// fault takes precedence over the remembered focus.
void SignInScreen::returnFocus()
{
    QWidget *target = m_fieldAtFault ? m_fieldAtFault.data() : m_focusWhileLocked.data();
    if (!target || !target->isEnabled() || !isVisible()) {
        return;
    }
    m_focusWhileLocked = nullptr;
    target->setFocus(Qt::OtherFocusReason);
    if (m_fieldAtFault) {
        // What the user types next replaces the refused text.
        m_fieldAtFault->selectAll();
        m_fieldAtFault = nullptr;
    }
}

void SignInScreen::setCurrentServerName(QString serverName)
{
    // findText gives -1 for a name the model does not hold, and that index selects no row.
    m_cbbServer->setCurrentIndex(m_cbbServer->findText(serverName));
}

void SignInScreen::setErrorMessage(QString message)
{
    // An empty message leaves the status and any earlier error as they are.
    if (message.isEmpty()) {
        return;
    }
    showStatus(message, true);
    if (QLineEdit *field = fieldNamedBy(message)) {
        Utils::setPropertyAndRepolish(field, WidgetProperties::WRONG, true);
        m_fieldAtFault = field;
        returnFocus();
    }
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
    // Both fields are tested before either is marked, so two empty fields light up together. An
    // email of three spaces counts as empty, whereas a password is taken as typed, spaces
    // included.
    const bool noEmail = m_edtEmail->text().trimmed().isEmpty();
    const bool noPassword = m_edtPassword->text().isEmpty();
    Utils::setPropertyAndRepolish(m_edtEmail, WidgetProperties::WRONG, noEmail);
    Utils::setPropertyAndRepolish(m_edtPassword, WidgetProperties::WRONG, noPassword);
    if (noEmail || noPassword) {
        showStatus(tr("Enter your email and password"), true);
        return;
    }
    clearError();
    // The signal carries no account data: typed values have already gone to XoqDataLocal through
    // loginEdited and passwordEdited.
    emit connectionRequested();
}

void SignInScreen::clearError()
{
    Utils::setPropertyAndRepolish(m_edtEmail, WidgetProperties::WRONG, false);
    Utils::setPropertyAndRepolish(m_edtPassword, WidgetProperties::WRONG, false);
    if (m_errorShown) {
        showStatus(stateText(m_state), false);
    }
}

// Flag, text and style change together here, so setState and clearError can rely on m_errorShown
// to describe the line on display.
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
    // The model goes in before the server name, which is searched for among its rows. The present
    // values are all pushed by hand because the connections below report later changes only.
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
    QObject::connect(controller, &AppController::connectionDropped, a_screen,
                     &SignInScreen::setErrorMessage);
    QObject::connect(a_screen, &SignInScreen::serverChanged, servers,
                     QOverload<int>::of(&XoqServersData::setCurrentServer));
    // Queued, so the controller acts after the click handler has returned, and a resulting state
    // change does not re-enter the screen in the middle of it.
    QObject::connect(a_screen, &SignInScreen::connectionRequested, controller,
                     &AppController::connectionRequested, Qt::QueuedConnection);
    QObject::connect(a_screen, &SignInScreen::cancelRequested, controller,
                     &AppController::disconnectionRequested, Qt::QueuedConnection);
    QObject::connect(connection->connectCmd(), &XoqCmdConnect::errorMessage, a_screen,
                     &SignInScreen::setErrorMessage);
    QObject::connect(connection->serversListCmd(), &XoqCmdServersList::sigErrorNetwork, a_screen,
                     &SignInScreen::setErrorMessage);
    // Login and password are linked in both directions. The circle ends at setFieldText, which
    // skips a text the field already has.
    QObject::connect(a_screen, &SignInScreen::loginEdited, local, &XoqDataLocal::setLogin);
    QObject::connect(a_screen, &SignInScreen::passwordEdited, local, &XoqDataLocal::setPassword);
    QObject::connect(local, &XoqDataLocal::loginChanged, a_screen, &SignInScreen::setLogin);
    QObject::connect(local, &XoqDataLocal::passwordChanged, a_screen, &SignInScreen::setPassword);
    QObject::connect(a_screen, &SignInScreen::goToSignUp, controller, &AppController::goToSignUp);
    QObject::connect(a_screen, &SignInScreen::goToPasswordRecovery, controller,
                     &AppController::goToPasswordRecovery);
    // No list of this screen is a screen popup, so attaching moves nothing today; it keeps
    // the screen in step with the others that the popup screen hosts.
    MainWindowBase *window = controller->mainWindow();
    if (window && window->mainScreen()) {
        auto *layout = window->mainScreen()->getOrCreateSubScreen<MainScreenLayout>(-1);
        a_screen->attachPopupsToScreen(layout->getOrCreateSubScreen<ComboBoxPopupScreen>(-1));
    }
}
