#ifndef XOQ_PASSWORD_RECOVERY_SCREEN_H
#define XOQ_PASSWORD_RECOVERY_SCREEN_H

// Asks the product's web site to mail a password-reset link to the account's address. The one
// request the windowed program sends itself; its answer is a small JSON object whose "result"
// says whether the mail went out. The send button's caption is the form's state: "Send email"
// (input), "Connecting..." (request under way) and "Back" (link sent).

#include "adaptive_screen.h"

#include <QByteArray>
#include <QString>
#include <memory>

class CustomLineEdit;
class CustomLineHeightLabel;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

namespace Ui {
class PasswordRecoveryScreen;
}

class PasswordRecoveryScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    // Where the request goes and how long and how much of an answer is waited for; tests point
    // it at a server of their own and shorten the time.
    struct Settings {
        QString resetUrl; // https only; empty: the product site's reset address
        int transferTimeoutMs = 30000;
        qint64 maxAnswerBytes = 64 * 1024;
    };
    static void setSettings(const Settings &a_settings);
    static const Settings &settings();

    // What the site's answer says.
    enum class Answer {
        Sent,      // "result" "code" 0: the link is on its way
        NoAccount, // no account has that address
        NotSent,   // the site could not send the mail
        Unknown,   // anything else, also a body that is no JSON object
    };
    static Answer parseAnswer(const QByteArray &a_body);

    explicit PasswordRecoveryScreen(QWidget *parent = nullptr);
    ~PasswordRecoveryScreen() override;

    QString screenName() const override { return SCREEN_NAME; }

  signals:
    void wrongScreen(QString a_message);
    void emailSent();
    void goBack();
    void goToSignIn();
    void setStateNormal();

  public slots:
    void setEmail(QString a_email);
    void processReply(QNetworkReply *reply);
    void passwordRecovery();

  protected:
    void setupVariantPage(QWidget *a_page) override;

  private:
    [[nodiscard]] bool checkEmail();
    void sendResetRequest();
    void showFailure(const QString &a_message);
    void limitAnswerSize(QNetworkReply *a_reply);

    const QString m_lblLogoName = QStringLiteral("lblLogo");
    const QString m_btnSendMailName = QStringLiteral("btnSendMail");
    const QString m_lblStatusMessageName = QStringLiteral("lblStatusMessage");
    const QString m_edtEmailName = QStringLiteral("edtEmail");
    const QString m_lblEmailErrorName = QStringLiteral("lblEmailError");
    const QString m_vltMainLayoutName = QStringLiteral("vltMainLayout");
    const QString m_wgtEmailBottomName = QStringLiteral("wgtEmailBottom");
    const QString m_lblCaptionName = QStringLiteral("lblCaption");
    const QString m_captionForgotPassword;
    const QString m_captionCheckEmail;
    const QString m_captionConnecting;
    const QString m_captionBack;
    const QString m_captionSendEmail;
    CustomLineEdit *m_edtEmail = nullptr;                    // not owned: the page's
    CustomLineHeightLabel *m_lblStatusMessage = nullptr;     // not owned: the page's
    QLabel *m_lblEmailError = nullptr;                       // not owned: the page's
    QPushButton *m_btnSendMail = nullptr;                    // not owned: the page's
    QNetworkAccessManager *m_networkAccessManager = nullptr; // a child of this screen
    QString m_email;
    const std::unique_ptr<Ui::PasswordRecoveryScreen> m_ui;
};

// Leads back to sign-in through the controller.
void initPasswordRecoveryScreen(PasswordRecoveryScreen *a_screen);

#endif
