#include "custom_graphics_view.h"

#include <QResizeEvent>

CustomGraphicsView::CustomGraphicsView(QWidget *parent) : QGraphicsView(parent) {}

void CustomGraphicsView::resizeEvent(QResizeEvent *event)
{
    setSceneRect(0, 0, width(), height());
    QGraphicsView::resizeEvent(event);
}
