#ifndef XOQ_RESIZABLE_ICON_LABEL_H
#define XOQ_RESIZABLE_ICON_LABEL_H

// An icon label that tells after every resize; line edits keep their text clear of it.

#include <QLabel>

class ResizableIconLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ResizableIconLabel(QWidget *parent = nullptr);

  signals:
    void resized();

  protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif
