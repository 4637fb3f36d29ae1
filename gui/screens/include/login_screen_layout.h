#ifndef XOQ_LOGIN_SCREEN_LAYOUT_H
#define XOQ_LOGIN_SCREEN_LAYOUT_H

// The signed-out part of the window: the login navigation panel above a changing part holding
// the sign-in and sign-up screens.

#include "multi_screen_abstract.h"

class LoginNavigationPanel;

class LoginScreenLayout : public MultiScreenAbstract {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit LoginScreenLayout(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }
    // The panel on the page (the variant-0 page for null), or null.
    LoginNavigationPanel *loginNavigationPanel(QWidget *a_page = nullptr) const;

  signals:
    void goBack();

  protected:
    void setupVariantPage(QWidget *a_page) override;
};

// Sends the ends of this layout's slides on as the window's screenChangingFinished and its
// goBack to the controller's.
void initLoginScreenLayout(LoginScreenLayout *a_screen);

#endif
