#ifndef XOQ_NAVIGATION_PANEL_MAIN_H
#define XOQ_NAVIGATION_PANEL_MAIN_H
// The strip above the main layout's screens: settings, back and bug-report buttons, the current
// screen's title and, on the information pages, the name of the screen the user came from. What
// it shows follows the main window's GuiState; a state that names no look keeps the last one.

#include "adaptive_screen.h"
#include "main_window_base.h"

#include <QString>
#include <memory>

namespace Ui {
class NavigationPanelMain;
} // namespace Ui

class NavigationPanelMain : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit NavigationPanelMain(QWidget *parent = nullptr);
    ~NavigationPanelMain() override;

    QString screenName() const override { return SCREEN_NAME; }

  signals:
    void goToSettings();
    void goToBugReport();
    void goToFAQ();
    void logOut();
    void setTopPanelBlocked(bool a_state);
    void sigMainPanelTitle(QString title);
    void goBack();
    void goToAccount();
    void goToConnections();

  public slots:
    void setLastScreenText(const QString &a_name);
    // Shows or hides the back button itself, apart from the frame the state shows or hides.
    void setBackState(bool a_backState);
    bool backState() const { return m_backState; }
    void setActiveScreen(const QString &a_nameScreen);
    // Applies the stored state again, e.g. once a screen popup has closed.
    void updaetePanel();
    void setStateActiveScreen(MainWindowBase::GuiState a_state);

  protected:
    void setupVariantPage(QWidget *a_page) override;

    const QString m_backButtonName = QStringLiteral("btnBack");

  private:
    MainWindowBase::GuiState m_activeState = MainWindowBase::GuiInitial;
    bool m_backState = true;
    const std::unique_ptr<Ui::NavigationPanelMain> m_ui;
};

// Wires the panel to the controller and to the window's GuiState and screen names.
void initNavigationPanelMain(NavigationPanelMain *a_panel);

#endif
