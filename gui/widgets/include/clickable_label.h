#ifndef XOQ_CLICKABLE_LABEL_H
#define XOQ_CLICKABLE_LABEL_H

// A label that acts as a button: a mouse press, or Return, Enter or Space while it has the focus,
// emits clicked() and goes no further, so text selection or links of the label never see it.

#include <QLabel>

class ClickableLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ClickableLabel(QWidget *parent = nullptr);

  signals:
    void clicked();

  protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

#endif
