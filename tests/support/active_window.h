#ifndef XOQ_TESTS_ACTIVE_WINDOW_H
#define XOQ_TESTS_ACTIVE_WINDOW_H

// Shows a window and makes it the active one, so that focus really moves between its widgets
// (focus events, hasFocus) offscreen and on a real X server alike, where the activation must
// come through the server.
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace xoq_test {

[[nodiscard]] inline bool showActive(QWidget *a_window)
{
    a_window->show();
    a_window->activateWindow();
    QApplication::setActiveWindow(a_window);
    return QTest::qWaitForWindowActive(a_window);
}

} // namespace xoq_test

#endif
