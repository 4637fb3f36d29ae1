#ifndef XOQ_MAIN_WINDOW_BASE_H
#define XOQ_MAIN_WINDOW_BASE_H
// The main window as the application control sees it: a multi-screen window with a fixed,
// density-scaled size, a tray icon with a "Disconnect" entry, the news banner, the current
// GuiState, and the screen activators that the state entry actions call. The screens library
// overrides the activators; the base shows nothing, so a program without screens still runs.

#include "multi_screen_window.h"

#include <QSize>
#include <QString>
#include <QTimer>

#include <memory>

class AdaptiveScreen;
class FocusRing;
class NewsFeedWidget;
class QAction;
class QMenu;
class QSystemTrayIcon;

class MainWindowBase : public MultiScreenWindow {
    Q_OBJECT
  public:
    // The screen the user is on; the navigation panel follows it.
    // Fixed to int: states arrive as plain numbers (the settings, signals), and a number no
    // screen has must still be a value the panels can compare and ignore.
    enum GuiState : int {
        GuiInitial = 0,
        GuiSignIn = 1,
        GuiSettings = 2,
        GuiMain = 3,
        GuiBugReport = 4,
        GuiFAQ = 5,
        GuiTermsOfUse = 6,
        GuiPrivacyPolicy = 7,
        GuiChooseServer = 8,
    };
    Q_ENUM(GuiState)

    explicit MainWindowBase(QWidget *parent = nullptr);
    ~MainWindowBase() override;

    GuiState currentGuiState() const { return m_currentGuiState; }
    // Announces only a real change.
    void setCurrentGuiState(GuiState a_state);

    QSize fixedSize() const { return m_fixedSize; }
    // Null once the window has been closed.
    QSystemTrayIcon *trayIcon() const { return m_trayIcon.get(); }
    QMenu *trayMenu() const { return m_trayMenu; }
    QAction *disconnectAction() const { return m_disconnectAction; }
    NewsFeedWidget *newsFeedWidget() const { return m_newsFeedWidget; }
    FocusRing *focusRing() const { return m_focusRing; }

    // Activators may be called again for the screen already shown (a re-entered state).
    virtual void activateStartScreen() {}
    virtual void activateSignInScreen() {}
    virtual void activateSignUpScreen() {}
    virtual void activatePasswordRecoveryScreen() {}
    virtual void activateSettingsScreen() {}
    virtual void activateBugReportScreen() {}
    virtual AdaptiveScreen *activateBugReportLoadingScreen() { return nullptr; }
    virtual AdaptiveScreen *activateBugReportResultScreen() { return nullptr; }
    // Makes the result screen of a bug report in the main layout, hidden, when it is missing.
    virtual void prepareBugReportResultScreen() {}
    virtual void activateFAQScreen() {}
    virtual void activateScreenPopup() {}
    virtual void activateTermsOfUseScreen() {}
    virtual void activatePrivacyPolicyScreen() {}
    virtual void activateMainScreen() {}

  public slots:
    // Shown, out of its minimised state, above the other windows and active: a second start of
    // the program asks for it.
    void bringToFront();
    // Rebuilds the language-dependent screens after the translation changed.
    virtual void refreshScreens() {}
    // Shows the message in the news banner; while the banner is up a new message is dropped.
    virtual void showNews(const QString &a_message, const QString &a_url);
    // The banner that is up takes the message again, as the language just installed words it.
    void retranslateNews(const QString &a_message);

  signals:
    void currentGuiStateChanged(MainWindowBase::GuiState a_state);
    // The user closed the news banner: time for the next message.
    void newsClosed();

  protected:
    // Whether the desktop has a tray the icon sits in: only there may a click hide the window,
    // since the icon is then the way back to it.
    virtual bool systemTrayAvailable() const;
    void hideEvent(QHideEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    void buildTray();
    void toggleFromTray();
    void showAgainWithoutTray();
    void placeNewsBanner();
    void placeOnScreen();
    void fitFrameInWorkArea();

    std::unique_ptr<QSystemTrayIcon> m_trayIcon; // goes before the menu it shows
    QMenu *m_trayMenu = nullptr;                 // a child of this window
    QAction *m_disconnectAction = nullptr;       // not owned: the tray menu's
    // While the window is hidden: a tray that goes away (its panel ended) gives the window back.
    QTimer m_trayWatch;
    QSize m_fixedSize;
    // The window manager's frame has been seen once and the window fitted to it.
    bool m_frameFitted = false;
    GuiState m_currentGuiState = GuiInitial;
    NewsFeedWidget *m_newsFeedWidget = nullptr; // a child of this window
    FocusRing *m_focusRing = nullptr;           // a child of this window
};

#endif
