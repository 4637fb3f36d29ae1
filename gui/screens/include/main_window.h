#ifndef XOQ_MAIN_WINDOW_H
#define XOQ_MAIN_WINDOW_H

// The program's one window: the start screen, the login layout and the main layout inside the
// full-screen container, and an activator for every screen that finds or creates it in the
// right layout and brings it to the front.

#include "app_properties.h"
#include "bug_report_loading_screen.h"
#include "bug_report_result_screen.h"
#include "main_window_base.h"

#include <QString>

class NavigationPanel;

class MainWindow : public MainWindowBase {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget *parent = nullptr);
    // The controller's window factory: fills the initialiser registry, then makes the window.
    static MainWindowBase *create();

    void activateStartScreen() override;
    void activateSignInScreen() override;
    void activateSignUpScreen() override;
    void activatePasswordRecoveryScreen() override;
    void activateSettingsScreen() override;
    void activateBugReportScreen() override;
    BugReportLoadingScreen *activateBugReportLoadingScreen() override;
    BugReportResultScreen *activateBugReportResultScreen() override;
    void prepareBugReportResultScreen() override;
    void activateFAQScreen() override;
    void activateScreenPopup() override;
    void activateTermsOfUseScreen() override;
    void activatePrivacyPolicyScreen() override;
    void activateMainScreen() override;

    // The main layout's navigation panel, or null (with a warning) when there is none yet.
    NavigationPanel *mainNavigationPanel();
    // Sets the back-button mode of the main layout's panel when that layout is in view.
    void setNavigationBackButtonMode(int a_mode);

  public slots:
    void refreshScreens() override;

  private:
    void showLegalText(GuiState a_state, QString (AppProperties::*a_text)() const,
                       const char *a_title);
    // Announces the title (a source text of this class) and keeps it for a language change.
    void announceEnteredScreen(const char *a_title);

    // The source text of the title announced last; null before the first.
    const char *m_enteredScreenTitle = nullptr; // not owned: a literal

  signals:
    // A translated title of the screen just entered, for the navigation panel.
    void enteredScreen(QString a_name);
};

#endif
