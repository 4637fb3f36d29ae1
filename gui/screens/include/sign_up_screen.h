#ifndef XOQ_SIGN_UP_SCREEN_H
#define XOQ_SIGN_UP_SCREEN_H

// Account creation: e-mail, password twice and the agreement to the terms, checked here one at
// a time, then sent through the application controller. The button's caption is the form's
// state: "Sign up" (input), "Connecting..." (request under way) and, after success, the way
// back to sign-in.

#include "adaptive_screen.h"

#include <QString>
#include <memory>

class CustomLineEdit;
class PasswordLineEdit;
class QPushButton;

namespace Ui {
class SignUpScreen;
}

class SignUpScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit SignUpScreen(QWidget *parent = nullptr);
    ~SignUpScreen() override;

    QString screenName() const override { return SCREEN_NAME; }

  signals:
    void goToSignIn();
    void transitionToTerms();
    void transitionToPrivacyPolicy();
    void wrongEmail();
    void wrongPassword();
    void wrongRepeatPassword();
    void notAgree();
    void wrongCreatedUser(QString a_message);
    void emailEdited(QString email);
    void passwordEdited(QString password);
    void repeatPasswordEdited(QString repeatPassword);
    void agreeChanged(bool agree);
    void fieldEdited();
    void signUpRequest();
    void goToAccount();
    void setStateFinalScreen();
    void setStateNormalScreen();
    void setStateStutusMessageNormal();

  public slots:
    void setEmail(QString a_email);
    void setPassword(QString a_password);
    void setRptPassword(QString a_rpt_password);
    void setAgree(bool a_agree);
    void checkFieldsAndSignUp();
    void answerSignUp(QString a_answer);
    void SignUp();

  protected:
    void setupVariantPage(QWidget *a_page) override;

  private:
    [[nodiscard]] bool checkEmail();
    [[nodiscard]] bool checkPassword();
    [[nodiscard]] bool checkRepeatPassword();
    [[nodiscard]] bool checkAgree();
    void setWrong(QWidget *a_widget, bool a_wrong);
    void setStatusText(const QString &a_text);
    void setFormEnabled(bool a_enabled);
    void connectFieldSignals();
    void connectStateSignals();

    CustomLineEdit *m_edtEmail = nullptr;         // not owned: the page's
    PasswordLineEdit *m_edtPassword = nullptr;    // not owned: the page's
    PasswordLineEdit *m_edtRptPassword = nullptr; // not owned: the page's
    QPushButton *m_btnSignUp = nullptr;           // not owned: the page's
    QString m_email;
    QString m_password;
    QString m_rptPassword;
    bool m_agree = false;
    const QString m_btnSignUpName = QStringLiteral("btnSignUp");
    const QString m_lblTermsName = QStringLiteral("lblTerms");
    const QString m_lblPrivacyPolicyName = QStringLiteral("lblPrivacyPolisy");
    const QString m_lblSignInName = QStringLiteral("lblSignIn");
    const QString m_edtEmailName = QStringLiteral("edtEmail");
    const QString m_edtPasswordName = QStringLiteral("edtPassword");
    const QString m_edtRptPasswordName = QStringLiteral("edtRptPassword");
    const QString m_btnAgreeName = QStringLiteral("btnAgree");
    const QString m_wgtMainFrameName = QStringLiteral("wgtMainFrame");
    const QString m_lblStatusMessageName = QStringLiteral("lblStatusMessage");
    const QString m_lblThankYouName = QStringLiteral("lblThankYou");
    const QString m_wgtHAccountName = QStringLiteral("wgtHAccount");
    const QString m_captionConnecting;
    const QString m_captionFinal;
    const QString m_captionSignUp;
    const std::unique_ptr<Ui::SignUpScreen> m_ui;
};

// Typed e-mail and password become the stored login; the request and its answer go through the
// controller, and the links lead to the terms, the privacy policy and sign-in.
void initSignUpScreen(SignUpScreen *a_screen);

#endif
