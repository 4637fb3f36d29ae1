/*
 * A label that emits resized() after each resize event it handles.
 */
#include "resizable_icon_label.h"

ResizableIconLabel::ResizableIconLabel(QWidget *parent) : QLabel(parent) {}

void ResizableIconLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}
