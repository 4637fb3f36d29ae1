#ifndef XOQ_SCREEN_WITH_CUSTOM_POPUPS_ABSTRACT_H
#define XOQ_SCREEN_WITH_CUSTOM_POPUPS_ABSTRACT_H

// Screens that own popups: they tell the controller when one of their popups opens or closes,
// and close them all when the controller asks (on "back"). A derived screen lists its popups in
// popups() and calls setupVariantPage() of this base from its own, once its form exists.

#include <QList>

#include "adaptive_screen.h"

class CustomPopup;
class PopupScreenBase;

class ScreenWithCustomPopupsAbstract : public AdaptiveScreen {
    Q_OBJECT

  public:
    static const QString SCREEN_NAME;

    explicit ScreenWithCustomPopupsAbstract(QWidget *parent = nullptr);

  signals:
    void popupOpened();
    void popupClosed();

  public slots:
    // Closes every listed popup, open or not.
    virtual void closePopups();

  protected:
    void setupVariantPage(QWidget *a_page) override;
    // The screen's popups; they must live as long as the screen.
    virtual QList<CustomPopup *> popups() const = 0;
    virtual void connectPopup(CustomPopup *a_popup);
};

// Screens whose lists open inside the main layout's popup screen rather than over the window:
// such a list closes only once the popup screen has gone, and its caption becomes the
// navigation panel's title while it is open.
class ScreenWithScreenPopupsAbstract : public ScreenWithCustomPopupsAbstract {
    Q_OBJECT

  public:
    static const QString SCREEN_NAME;

    explicit ScreenWithScreenPopupsAbstract(QWidget *parent = nullptr);

  signals:
    void popupClosingStarted();
    void screenComboBoxOpened();
    void showedScreenPopupCaptionChanged(QString a_caption);
    void popupHidden();

  public slots:
    // Moves each screen popup into the popup screen, where it fills the screen and closes when
    // the screen is hidden. Other popups stay where they are.
    virtual void attachPopupsToScreen(PopupScreenBase *a_popupScreen);

  protected:
    void setupVariantPage(QWidget *a_page) override;
    void connectPopup(CustomPopup *a_popup) override;
};

// Popups opening and closing reach the controller; the controller's "close popups" reaches the
// screen.
void initScreenWithCustomPopupsAbstract(ScreenWithCustomPopupsAbstract *a_screen);
// A screen popup opening or closing switches the controller's screen-popup layer, and its
// caption goes to the main navigation panel's title.
void initScreenWithScreenPopupsAbstract(ScreenWithScreenPopupsAbstract *a_screen);

#endif
