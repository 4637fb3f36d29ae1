#ifndef XOQ_MULTI_SCREEN_WINDOW_H
#define XOQ_MULTI_SCREEN_WINDOW_H

// A main window whose central widget is a multi-screen, announcing the end of every slide of it
// (and, through the layouts' initialisers, of the layouts inside it).

#include "multi_screen_abstract.h"

#include <QMainWindow>

class MultiScreenWindow : public QMainWindow {
    Q_OBJECT
  public:
    // A null main screen gives a DefaultMultiScreen; the window owns it as its central widget.
    explicit MultiScreenWindow(MultiScreenAbstract *a_mainScreen = nullptr,
                               QWidget *parent = nullptr);

    MultiScreenAbstract *mainScreen() const { return m_mainScreen; }
    QString currentScreenName() const;

  signals:
    // A slide has ended, after the screens it replaced were removed.
    void screenChangingFinished();

  private:
    MultiScreenAbstract *m_mainScreen = nullptr; // a child of this window, its central widget
};

#endif
