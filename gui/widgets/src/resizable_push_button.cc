/*
 * A push button that emits resized() once its own resize handling is done.
 */
#include "resizable_push_button.h"

ResizablePushButton::ResizablePushButton(QWidget *parent) : QPushButton(parent) {}

void ResizablePushButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    emit resized();
}
