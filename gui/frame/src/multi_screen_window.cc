/*
 * A main window that shows one multi-screen as its central widget and passes on the end of its
 * slides.
 */
#include "multi_screen_window.h"

#include "default_multi_screen.h"

MultiScreenWindow::MultiScreenWindow(MultiScreenAbstract *a_mainScreen, QWidget *parent)
    : QMainWindow(parent)
{
    // Null gets a default container; setCentralWidget below takes ownership either way.
    MultiScreenAbstract *screen = a_mainScreen ? a_mainScreen : new DefaultMultiScreen(this);
    connect(screen, &MultiScreenAbstract::animationFinished, this,
            &MultiScreenWindow::screenChangingFinished);
    m_mainScreen = screen;
    setCentralWidget(screen);
}

QString MultiScreenWindow::currentScreenName() const
{
    return m_mainScreen->currentScreenName();
}
