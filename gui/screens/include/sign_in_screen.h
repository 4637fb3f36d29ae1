#ifndef XOQ_SIGN_IN_SCREEN_H
#define XOQ_SIGN_IN_SCREEN_H

// Where a connection starts: the account's e-mail and password, the server to use and the
// Connect button, with one status line that follows the connection and shows its errors, and
// the ways to create an account or recover a password. The screen holds no connection logic:
// it reports what the user asks for and shows what the program reports back.

#include "app_state_machine.h"
#include "screen_with_custom_popups_abstract.h"

#include <QPointer>
#include <QString>
#include <memory>

class CustomLineEdit;
class PasswordLineEdit;
class ComboBox;
class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class SignInScreen;
}

class SignInScreen : public ScreenWithScreenPopupsAbstract {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit SignInScreen(QWidget *parent = nullptr);
    ~SignInScreen() override;

    QString screenName() const override { return SCREEN_NAME; }

    // The list the server choice offers; its rows are what serverChanged reports.
    void setServersModel(QAbstractItemModel *a_model);

  signals:
    void connectionRequested();
    // The button pressed while a connection is pending: the user calls it off.
    void cancelRequested();
    void serverChanged(int index);
    void loginEdited(QString a_login);
    void passwordEdited(QString a_password);
    void goToSignUp();
    void goToPasswordRecovery();

  public slots:
    void setState(ConnectionState state);
    void setCurrentServerName(QString serverName);
    // Shown as plain text and marked until the user acts or a new connection step begins.
    void setErrorMessage(QString message);
    // The stored account, shown in the fields without announcing an edit.
    void setLogin(const QString &a_login);
    void setPassword(const QString &a_password);

  protected:
    void setupVariantPage(QWidget *a_page) override;
    // The server list: a popup floating over the window, not hosted by the popup screen.
    QList<CustomPopup *> popups() const override;
    // The first field still empty, or Connect when the account is filled in.
    QWidget *firstFocus() const override;

  private:
    void requestConnection();
    void clearError();
    void showStatus(const QString &a_text, bool a_wrong);
    void setInputsEnabled(bool a_enabled);
    // The field a refusal of the account names, or null.
    QLineEdit *fieldNamedBy(const QString &a_message) const;
    // Back to the field at fault, its text selected, or else to the input the user was in
    // before the inputs were locked.
    void returnFocus();

    CustomLineEdit *m_edtEmail = nullptr;      // not owned: the page's
    PasswordLineEdit *m_edtPassword = nullptr; // not owned: the page's
    ComboBox *m_cbbServer = nullptr;           // not owned: the page's
    QPushButton *m_btnConnect = nullptr;       // not owned: the page's
    QLabel *m_lblStatusMessage = nullptr;      // not owned: the page's
    QString m_connectText;
    ConnectionState m_state = ConnectionState::ServiceConnecting;
    bool m_errorShown = false;
    QPointer<QWidget> m_focusWhileLocked;
    QPointer<QLineEdit> m_fieldAtFault;
    const std::unique_ptr<Ui::SignInScreen> m_ui;
};

// Follows the connection states, the current server and the connection errors; the choice,
// the typed account and the requests go to the servers list, the local data and the
// controller.
void initSignInScreen(SignInScreen *a_screen);

#endif
