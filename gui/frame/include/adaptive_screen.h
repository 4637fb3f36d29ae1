#ifndef XOQ_ADAPTIVE_SCREEN_H
#define XOQ_ADAPTIVE_SCREEN_H

// A screen or navigation panel: an adaptive widget with a name. The name keys the multi-screens'
// sub-screen maps and the initialiser registry. Every concrete class declares
//     static const QString SCREEN_NAME;
// (its value from ScreenNames) and returns it from screenName(). A class that takes part in the
// registry calls initScreen<Self>(this) as the last step of its constructor, so the
// initialisers of one object run from base to derived.

#include "adaptive_widget.h"
#include "screen_initializers.h"

#include <QPointer>
#include <QString>

class AdaptiveScreen : public AdaptiveWidget {
    Q_OBJECT
  public:
    explicit AdaptiveScreen(QWidget *parent = nullptr);

    virtual QString screenName() const = 0;

    // The control that takes the keyboard focus each time the screen comes into view, so that
    // typing never lands on a screen the user has left.
    void setFirstFocus(QWidget *a_widget);

    // Runs the initialiser registered under T's screen name with the screen, if there is one.
    template <class T> static void initScreen(T *a_screen)
    {
        ScreenInitializers::run(T::SCREEN_NAME, a_screen);
    }

  protected:
    // The set-up of a screen with one page: the generated form on a new page, the page
    // finished by setupVariantPage, then the initialiser registered for Screen. Screen is the
    // class whose constructor calls it, so the virtual call reaches that class's own override.
    template <class Screen, class Form> void buildSinglePage(Form &form)
    {
        QWidget *page = addVariantPage();
        form.setupUi(page);
        setupVariantPage(page);
        initScreen(static_cast<Screen *>(this));
    }

    // The control to focus now; by default the one set with setFirstFocus.
    virtual QWidget *firstFocus() const;
    void showEvent(QShowEvent *event) override;

  private:
    void focusFirst();

    QPointer<QWidget> m_firstFocus;
};

#endif
