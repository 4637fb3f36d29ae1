#ifndef XOQ_RESIZABLE_PUSH_BUTTON_H
#define XOQ_RESIZABLE_PUSH_BUTTON_H

// A push button that tells after every resize, so that a line edit holding it can keep its text
// clear of it.

#include <QPushButton>

class ResizablePushButton : public QPushButton {
    Q_OBJECT

  public:
    explicit ResizablePushButton(QWidget *parent = nullptr);

  signals:
    void resized();

  protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif
