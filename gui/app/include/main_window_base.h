#ifndef XOQ_MAIN_WINDOW_BASE_H
#define XOQ_MAIN_WINDOW_BASE_H
// The main window as the application control sees it: the screen activators that the state
// entry actions call, and the signals the state machine and the controller listen to. The screens
// override the activators; the base shows nothing, so a program without screens still runs.

#include <QMainWindow>
#include <QString>

class MainWindowBase : public QMainWindow {
    Q_OBJECT
  public:
    enum GuiState {
        Initial = 0,
        SignIn = 1,
        Settings = 2,
        Main = 3,
        BugReport = 4,
        FAQ = 5,
        TermsOfUse = 6,
        PrivacyPolicy = 7,
        ServerChoice = 8,
    };
    Q_ENUM(GuiState)

    explicit MainWindowBase(QWidget *parent = nullptr);

    // Activators may be called again for the screen already shown (a re-entered state).
    virtual void activateStartScreen() {}
    virtual void activateSignInScreen() {}
    virtual void activateSignUpScreen() {}
    virtual void activatePasswordRecoveryScreen() {}
    virtual void activateMainScreen() {}
    virtual void activateSettingsScreen() {}
    virtual void activateTermsOfUseScreen() {}
    virtual void activatePrivacyPolicyScreen() {}
    virtual void activateScreenPopup() {}
    virtual void activateBugReportScreen() {}
    virtual void activateBugReportLoadingScreen() {}
    virtual void activateBugReportResultScreen() {}
    virtual void activateFAQScreen() {}

  public slots:
    virtual void refreshScreens() {}
    virtual void showNews(const QString &a_message, const QString &a_url);

  signals:
    void currentGuiStateChanged(MainWindowBase::GuiState a_state);
    void screenChangingFinished();
    void newsClosed();
};

#endif
