#ifndef XOQ_NAVIGATION_PANEL_BACK_BASE_H
#define XOQ_NAVIGATION_PANEL_BACK_BASE_H
// A back button and a title: the panel family for layouts that need no settings or bug-report
// buttons. The base owns the form; the derived panels add a settable title and their own names.

#include "adaptive_screen.h"

#include <QString>
#include <memory>

namespace Ui {
class NavigationPanelBack;
} // namespace Ui

class NavigationPanelBackBase : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit NavigationPanelBackBase(QWidget *parent = nullptr);
    ~NavigationPanelBackBase() override;

    QString screenName() const override { return SCREEN_NAME; }

  signals:
    void goBack();

  protected:
    void setupVariantPage(QWidget *a_page) override;

    const std::unique_ptr<Ui::NavigationPanelBack> m_ui;
};

class NavigationPanelAdditionalBase : public NavigationPanelBackBase {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit NavigationPanelAdditionalBase(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }
    void setTitle(const QString &a_text);

  protected:
    void setupVariantPage(QWidget *a_page) override;
};

class NavigationPanelBack : public NavigationPanelAdditionalBase {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit NavigationPanelBack(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }
};

class NavigationPanelClose : public NavigationPanelAdditionalBase {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit NavigationPanelClose(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }
    void setTitle(const QString &a_text);
};

// The back button leads to the controller's goBack.
void initNavigationPanelBackBase(NavigationPanelBackBase *a_panel);

#endif
