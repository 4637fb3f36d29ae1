/*
 * Runs the sign-up form: it checks the entries, sends the request and shows the answer. Typing
 * goes out as signals that the screen also connects to its own setters, which keep the values the
 * checks and the request use. Failed checks and answers are signals as well, and the handlers in
 * connectStateSignals turn them into marks, texts and page changes. The caption of the sign-up
 * button doubles as the form's state, which SignUp reads to decide what a click means.
 * initSignUpScreen joins the request and its answer to AppController and stores the account once
 * it exists.
 */
#include "sign_up_screen.h"

#include "app_controller.h"
#include "clickable_label.h"
#include "custom_line_edit.h"
#include "gui_constants.h"
#include "password_line_edit.h"
#include "screen_initializers.h"
#include "ui_sign_up_screen.h"
#include "utils.h"
#include "xoq_data_local.h"
#include "xoq_signup_data.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>

const QString SignUpScreen::SCREEN_NAME = ScreenNames::SIGN_UP;

namespace {

// Writing back what the user just typed would move the cursor to the end of the field. The
// edit's own setText (not QLineEdit's) keeps its placeholder label in step.
template <typename Edit> void setFieldText(Edit *a_edit, const QString &a_text)
{
    if (a_edit->text() != a_text) {
        a_edit->setText(a_text);
    }
}

} // namespace

SignUpScreen::SignUpScreen(QWidget *parent)
    : AdaptiveScreen(parent), m_captionConnecting(tr("Connecting...")),
      m_captionFinal(tr("Sign in")), m_captionSignUp(tr("Sign up")),
      m_ui(std::make_unique<Ui::SignUpScreen>())
{
    QWidget *page = addVariantPage(0);
    m_ui->setupUi(page);
    setupVariantPage(page);
    // The screen listens to its own signals so that typing updates m_email, m_password and
    // m_rptPassword. The field already holds the typed text by then, so the setters leave it
    // alone.
    connect(this, &SignUpScreen::emailEdited, this, &SignUpScreen::setEmail);
    connect(this, &SignUpScreen::passwordEdited, this, &SignUpScreen::setPassword);
    connect(this, &SignUpScreen::repeatPasswordEdited, this, &SignUpScreen::setRptPassword);
    connect(this, &SignUpScreen::agreeChanged, this, &SignUpScreen::setAgree);
    initScreen(this);
}

SignUpScreen::~SignUpScreen() = default;

void SignUpScreen::setupVariantPage(QWidget *a_page)
{
    // These pointers must be set before the two connect functions below run, as both use them.
    m_btnSignUp = a_page->findChild<QPushButton *>(m_btnSignUpName);
    m_edtEmail = a_page->findChild<CustomLineEdit *>(m_edtEmailName);
    m_edtPassword = a_page->findChild<PasswordLineEdit *>(m_edtPasswordName);
    m_edtRptPassword = a_page->findChild<PasswordLineEdit *>(m_edtRptPasswordName);
    a_page->findChild<QLabel *>(m_lblThankYouName)->hide();
    setFirstFocus(m_edtEmail);

    // With a validator the edit turns away input that can no longer become an address but accepts
    // a partial one, so checkEmail still has to test the finished text.
    m_edtEmail->setValidator(
        new QRegularExpressionValidator(Utils::emailRegularExpression(), this));
    m_edtEmail->setPlaceholderText(tr("Email"));
    m_edtPassword->setPlaceholderText(tr("Password"));
    m_edtRptPassword->setPlaceholderText(tr("Repeat password"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_edtRptPassword->setEchoMode(QLineEdit::Password);

    connectFieldSignals();
    connectStateSignals();
}

// What the user does on the form.
void SignUpScreen::connectFieldSignals()
{
    QWidget *page = variantForSize(0);
    const std::pair<QLineEdit *, void (SignUpScreen::*)(QString)> edits[] = {
        {m_edtEmail, &SignUpScreen::emailEdited},
        {m_edtPassword, &SignUpScreen::passwordEdited},
        {m_edtRptPassword, &SignUpScreen::repeatPasswordEdited},
    };
    for (const auto &[edit, edited] : edits) {
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        QLineEdit *field = edit;
        // textChanged also fires when code sets the text, so any change clears the mark and the
        // status; textEdited, connected below, passes on typing only.
        connect(field, &QLineEdit::textChanged, this, [this, field] {
            emit setStateStutusMessageNormal();
            setWrong(field, false);
        });
        connect(field, &QLineEdit::textEdited, this, edited);
    }
    auto *btnAgree = page->findChild<QPushButton *>(m_btnAgreeName);
    // clicked hands over the button's checked flag, which setAgree stores in m_agree.
    connect(btnAgree, &QPushButton::clicked, this, &SignUpScreen::agreeChanged);
    connect(page->findChild<ClickableLabel *>(m_lblTermsName), &ClickableLabel::clicked, this,
            &SignUpScreen::transitionToTerms);
    connect(page->findChild<ClickableLabel *>(m_lblPrivacyPolicyName), &ClickableLabel::clicked,
            this, &SignUpScreen::transitionToPrivacyPolicy);
    connect(page->findChild<ClickableLabel *>(m_lblSignInName), &ClickableLabel::clicked, this,
            &SignUpScreen::goToSignIn);
    connect(m_btnSignUp, &QPushButton::clicked, this, &SignUpScreen::SignUp);
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    enter->setContext(Qt::WindowShortcut);
    // The shortcut stays active while the button is disabled. A second Return during a request
    // does nothing because SignUp does not act on the "Connecting..." caption.
    connect(enter, &QShortcut::activated, this, &SignUpScreen::SignUp);
}

// How the form shows its checks and its progress.
void SignUpScreen::connectStateSignals()
{
    QWidget *page = variantForSize(0);
    auto *btnAgree = page->findChild<QPushButton *>(m_btnAgreeName);
    auto *status = page->findChild<QLabel *>(m_lblStatusMessageName);
    auto *mainFrame = page->findChild<QWidget *>(m_wgtMainFrameName);
    auto *account = page->findChild<QWidget *>(m_wgtHAccountName);
    auto *thankYou = page->findChild<QLabel *>(m_lblThankYouName);
    // One row for each check: the signal that reports the failure, the widget to mark, the text to
    // show, and whether the status line takes the wrong style too. The missing agreement changes
    // the text but leaves the line's style alone.
    struct Check {
        void (SignUpScreen::*failed)();
        QWidget *field;
        QString text;
        bool marksStatus;
    };
    const Check checks[] = {
        {&SignUpScreen::wrongEmail, m_edtEmail, tr("Not a valid email"), true},
        {&SignUpScreen::wrongPassword, m_edtPassword, tr("Choose a unique password"), true},
        {&SignUpScreen::wrongRepeatPassword, m_edtRptPassword, tr("Passwords must match"), true},
        {&SignUpScreen::notAgree, btnAgree,
         tr("I agree to the terms of %1").arg(QStringLiteral("YaltoVPN")), false},
    };
    for (const Check &check : checks) {
        // check is captured by value, since the array is gone once this function returns.
        connect(this, check.failed, this, [this, check, status] {
            setWrong(check.field, true);
            if (check.marksStatus) {
                setWrong(status, true);
            }
            setStatusText(check.text);
        });
    }
    // Undoes what checkFieldsAndSignUp did before the request: the caption returns and the form
    // unlocks, so the user can correct the entries and try again.
    connect(this, &SignUpScreen::wrongCreatedUser, this, [this, status](const QString &a_message) {
        setWrong(status, true);
        setStatusText(a_message);
        m_btnSignUp->setText(m_captionSignUp);
        setFormEnabled(true);
    });
    connect(this, &SignUpScreen::agreeChanged, this,
            [this, btnAgree] { setWrong(btnAgree, false); });
    connect(this, &SignUpScreen::fieldEdited, this, [this] {
        emit setStateStutusMessageNormal();
        // The casts give the list a single element type; the edits are of different classes and
        // the type could not be deduced otherwise.
        for (QWidget *edit :
             {static_cast<QWidget *>(m_edtEmail), static_cast<QWidget *>(m_edtPassword),
              static_cast<QWidget *>(m_edtRptPassword)}) {
            setWrong(edit, false);
        }
    });
    connect(this, &SignUpScreen::setStateStutusMessageNormal, this, [this, status] {
        setStatusText(tr(TEXT_CREATE_ACCOUNT));
        setWrong(status, false);
    });
    // The main frame is hidden while still disabled from the request; setStateNormalScreen enables
    // it again.
    connect(this, &SignUpScreen::setStateFinalScreen, this, [this, mainFrame, account, thankYou] {
        mainFrame->hide();
        account->hide();
        thankYou->show();
        m_btnSignUp->setText(m_captionFinal);
        // The caption now leads to sign-in, so the button must take clicks again.
        applyToAllVariants(m_btnSignUpName, WidgetProperties::ENABLED, true);
    });
    connect(this, &SignUpScreen::setStateNormalScreen, this, [this, mainFrame, account, thankYou] {
        mainFrame->show();
        account->show();
        thankYou->hide();
        m_btnSignUp->setText(m_captionSignUp);
        // A later visit may create another account: the form takes input again.
        setFormEnabled(true);
        // Clears the status and the marks on the three edits, as before a new check.
        emit fieldEdited();
    });
}

void SignUpScreen::setWrong(QWidget *a_widget, bool a_wrong)
{
    Utils::setPropertyAndRepolish(a_widget, WidgetProperties::WRONG, a_wrong);
}

void SignUpScreen::setStatusText(const QString &a_text)
{
    variantForSize(0)->findChild<QLabel *>(m_lblStatusMessageName)->setText(a_text);
}

// Locks or unlocks the main frame and the sign-up button together; disabling a frame also disables
// the widgets inside it.
void SignUpScreen::setFormEnabled(bool a_enabled)
{
    applyToAllVariants(m_wgtMainFrameName, WidgetProperties::ENABLED, a_enabled);
    applyToAllVariants(m_btnSignUpName, WidgetProperties::ENABLED, a_enabled);
}

void SignUpScreen::setEmail(QString a_email)
{
    setFieldText(m_edtEmail, a_email);
    m_email = a_email;
}

void SignUpScreen::setPassword(QString a_password)
{
    setFieldText(m_edtPassword, a_password);
    m_password = a_password;
}

void SignUpScreen::setRptPassword(QString a_rpt_password)
{
    setFieldText(m_edtRptPassword, a_rpt_password);
    m_rptPassword = a_rpt_password;
}

void SignUpScreen::setAgree(bool a_agree)
{
    m_agree = a_agree;
}

bool SignUpScreen::checkEmail()
{
    // validate takes both arguments by non-const reference, hence the local copies. A half-typed
    // address comes back as Intermediate and is refused here.
    QString text = m_edtEmail->text();
    int position = 0;
    const bool acceptable =
        m_edtEmail->validator()->validate(text, position) == QValidator::Acceptable;
    if (!acceptable) {
        emit wrongEmail();
    }
    return acceptable;
}

bool SignUpScreen::checkPassword()
{
    // Refuses an empty password and one with a space anywhere: "ab cd" fails, "abcd" passes.
    const bool acceptable = !m_password.isEmpty() && !m_password.contains(QChar(' '));
    if (!acceptable) {
        emit wrongPassword();
    }
    return acceptable;
}

bool SignUpScreen::checkRepeatPassword()
{
    // The comparison is exact, so "Abcd" does not match "abcd".
    const bool acceptable = !m_rptPassword.isEmpty() && m_rptPassword == m_password;
    if (!acceptable) {
        emit wrongRepeatPassword();
    }
    return acceptable;
}

bool SignUpScreen::checkAgree()
{
    if (!m_agree) {
        emit notAgree();
    }
    return m_agree;
}

// Serves the button and the Return key. The caption must equal one of the two stored texts for
// anything to happen, so a new wording has to be changed in the stored caption and on the button
// alike.
void SignUpScreen::SignUp()
{
    const QString caption = m_btnSignUp->text();
    if (caption == m_captionSignUp) {
        // Removes the marks of the last attempt first, so that only the present failure is shown.
        emit fieldEdited();
        checkFieldsAndSignUp();
    } else if (caption == m_captionFinal) {
        emit goToSignIn();
        emit setStateNormalScreen();
    }
}

void SignUpScreen::checkFieldsAndSignUp()
{
    qDebug() << "checkFieldsAndSignUp";
    // The chain stops at the first failure. Running all the checks would let each failure
    // overwrite the status text of the one before.
    if (!checkEmail() || !checkPassword() || !checkRepeatPassword() || !checkAgree()) {
        return;
    }
    // The form is locked before the request goes out. Should the answer arrive within the emit, a
    // lock set afterwards would undo the unlocking done by wrongCreatedUser.
    setFormEnabled(false);
    m_btnSignUp->setText(m_captionConnecting);
    XoqSignUpData *signUpData = XoqSignUpData::instance();
    // signUpRequest has no arguments, so the account has to be in XoqSignUpData before the signal.
    // The success handler in initSignUpScreen reads it from there again.
    signUpData->setEmail(m_email);
    signUpData->setPassword(m_password);
    emit signUpRequest();
}

void SignUpScreen::answerSignUp(QString a_answer)
{
    // Success is recognised by this exact text alone. Any other answer, an empty one included,
    // goes to the status line as an error.
    if (a_answer == QLatin1String("User created")) {
        emit setStateFinalScreen();
        qDebug() << "User created";
    } else {
        emit wrongCreatedUser(a_answer);
    }
}

void initSignUpScreen(SignUpScreen *a_screen)
{
    logInitialized(a_screen);
    // The stored sign-in account changes only once the new account exists: a sign-up typed
    // half-way and left must not replace it.
    QObject::connect(a_screen, &SignUpScreen::setStateFinalScreen, a_screen, [] {
        XoqDataLocal *local = XoqDataLocal::instance();
        XoqSignUpData *signedUp = XoqSignUpData::instance();
        local->setLogin(signedUp->email());
        local->setPassword(signedUp->password());
    });
    AppController *controller = AppController::instance();
    // These two connections are matched by name at run time: renaming a signal or slot or changing
    // its arguments still compiles, but the connection then fails.
    QObject::connect(a_screen, SIGNAL(signUpRequest()), controller, SIGNAL(signUpRequest()));
    QObject::connect(controller, SIGNAL(signUpAnswer(QString)), a_screen,
                     SLOT(answerSignUp(QString)));
    QObject::connect(a_screen, &SignUpScreen::transitionToTerms, controller,
                     &AppController::goToTermsOfUse);
    QObject::connect(a_screen, &SignUpScreen::transitionToPrivacyPolicy, controller,
                     &AppController::goToPrivacyPolicy);
    QObject::connect(a_screen, &SignUpScreen::goToSignIn, controller, &AppController::goToSignIn);
}
