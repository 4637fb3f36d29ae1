#ifndef XOQ_LOGIN_NAVIGATION_PANEL_H
#define XOQ_LOGIN_NAVIGATION_PANEL_H
// The strip above the sign-in and sign-up screens: settings on the left, the logo in the middle,
// bug report on the right. The buttons carry no text; the style sheet draws them.

#include "adaptive_screen.h"

#include <QString>
#include <memory>

namespace Ui {
class LoginNavigationPanel;
} // namespace Ui

class LoginNavigationPanel : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit LoginNavigationPanel(QWidget *parent = nullptr);
    ~LoginNavigationPanel() override;

    QString screenName() const override { return SCREEN_NAME; }

  signals:
    void goToSettings();
    void goToBugReport();
    // Declared for the layouts' common vocabulary; this panel has no back button.
    void goBack();

  protected:
    void setupVariantPage(QWidget *a_page) override;

  private:
    const std::unique_ptr<Ui::LoginNavigationPanel> m_ui;
};

void initLoginNavigationPanel(LoginNavigationPanel *a_panel);

#endif
