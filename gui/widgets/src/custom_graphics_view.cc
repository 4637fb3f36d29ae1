#include "custom_graphics_view.h"

#include <QResizeEvent>

CustomGraphicsView::CustomGraphicsView(QWidget *parent) : QGraphicsView(parent)
{
    // The chart only shows: a Tab stop there would lead nowhere.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
}

void CustomGraphicsView::resizeEvent(QResizeEvent *event)
{
    setSceneRect(0, 0, width(), height());
    QGraphicsView::resizeEvent(event);
}
