#ifndef XOQ_NAVIGATION_PANEL_BOTTOM_H
#define XOQ_NAVIGATION_PANEL_BOTTOM_H
// A bar of four buttons (connection, statistics, account, settings) for a layout that puts its
// navigation below the screens.

#include "adaptive_screen.h"
#include "main_window_base.h"

#include <QString>
#include <memory>

namespace Ui {
class NavigationPanelBottom;
} // namespace Ui

class NavigationPanelBottom : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit NavigationPanelBottom(QWidget *parent = nullptr);
    ~NavigationPanelBottom() override;

    QString screenName() const override { return SCREEN_NAME; }

    // On the settings screen its own button is the one not to press; other states keep the bar.
    void setActiveButtons(MainWindowBase::GuiState a_state);

  signals:
    void goToStatistic();
    void goToConnection();
    void goToAccount();
    void goToSettings();

  protected:
    void setupVariantPage(QWidget *a_page) override;

  private:
    const std::unique_ptr<Ui::NavigationPanelBottom> m_ui;
};

#endif
