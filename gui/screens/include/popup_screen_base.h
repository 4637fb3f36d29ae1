#ifndef XOQ_POPUP_SCREEN_BASE_H
#define XOQ_POPUP_SCREEN_BASE_H

// A whole screen of the main layout that serves as the stage of a screen popup: it shows nothing
// of its own; the popup its owner hands it fills it, and closes for good once it has gone.

#include <QSize>

#include "adaptive_screen.h"

class PopupScreenBase : public AdaptiveScreen {
    Q_OBJECT

  public:
    // Every popup screen is styled as "ComboBoxPopupScreen", whatever its class.
    explicit PopupScreenBase(QWidget *parent = nullptr);

  signals:
    void opened();
    // The popup screen has gone: a hosted popup may close now.
    void hidden();
    // After every resize, so a hosted popup always fills the screen.
    void resized(QSize);

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void setupVariantPage(QWidget *a_page) override;
};

// The "Choose server" stage of the main layout.
class ComboBoxPopupScreen : public PopupScreenBase {
    Q_OBJECT

  public:
    static const QString SCREEN_NAME;

    explicit ComboBoxPopupScreen(QWidget *parent = nullptr);
    QString screenName() const override;
};

// Lets the controller's "screen popup hidden" reach the screen as hidden().
void initComboBoxPopupScreen(ComboBoxPopupScreen *a_screen);

#endif
