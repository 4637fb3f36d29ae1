#ifndef XOQ_CUSTOM_GRAPHICS_VIEW_H
#define XOQ_CUSTOM_GRAPHICS_VIEW_H

// A graphics view whose scene rectangle always equals its own size, so that scene coordinates
// are the view's pixels with the origin at the top left.

#include <QGraphicsView>

class CustomGraphicsView : public QGraphicsView {
    Q_OBJECT

  public:
    explicit CustomGraphicsView(QWidget *parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif
