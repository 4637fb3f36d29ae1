#ifndef XOQ_MAIN_SCREEN_LAYOUT_H
#define XOQ_MAIN_SCREEN_LAYOUT_H

// The signed-in part of the window: the main navigation panel above a changing part holding the
// dashboard and the screens reached from it. The panel stays while the screens under it slide.

#include "multi_screen_abstract.h"

class NavigationPanel;

class MainScreenLayout : public MultiScreenAbstract {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit MainScreenLayout(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }
    // The panel on the page (the variant-0 page for null), or null.
    NavigationPanel *navigationPanel(QWidget *a_page = nullptr) const;

  signals:
    void loginScreenTransition();

  protected:
    void setupVariantPage(QWidget *a_page) override;
};

// Sends the ends of this layout's slides on as the window's screenChangingFinished.
void initMainScreenLayout(MainScreenLayout *a_screen);

#endif
