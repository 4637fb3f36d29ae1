#ifndef XOQ_NAVIGATION_PANEL_H
#define XOQ_NAVIGATION_PANEL_H
// The two kinds of main navigation panel. NavigationPanel is the one the main layout places; the
// main window shows its back button again after an information page. NavigationPanelBase keeps
// its own record of the back button's visibility.

#include "navigation_panel_main.h"

class NavigationPanel : public NavigationPanelMain {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit NavigationPanel(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }

    // 1 shows the back button, any other mode hides it; the back state is left as it is.
    void setBackButtonMode(int a_mode);
};

class NavigationPanelBase : public NavigationPanelMain {
    Q_OBJECT
  public:
    explicit NavigationPanelBase(QWidget *parent = nullptr);

    void setBackButtonVisible(bool a_visible);
    bool backButtonVisible() const { return m_backButtonVisible; }

  private:
    bool m_backButtonVisible = true;
};

#endif
