#ifndef XOQ_SCREEN_OVERLAYING_H
#define XOQ_SCREEN_OVERLAYING_H

// The backdrop behind an in-window popup: a child of the main window that covers all of it,
// catches presses outside the popup and may dim itself or blur the window's central widget.

#include <QPointer>
#include <QWidget>

class QGraphicsBlurEffect;

class ScreenOverlaying : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double blurRadius READ blurRadius WRITE setBlurRadius)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

  public:
    explicit ScreenOverlaying(QWidget *parent = nullptr);
    ~ScreenOverlaying() override;

    double blurRadius() const;
    void setBlurRadius(double a_radius);

    // 1.0 while no opacity effect has been made, which happens only for values below 1.
    double opacity() const;
    void setOpacity(double a_opacity);

    // Moves to another main window, taking the blur along when it is shown.
    void setParent(QWidget *a_parent);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    bool applyBlur();
    void dropBlur();

    float m_blurRadius = 0;
    // The central widget owns the effect once it is installed there, and replacing that
    // widget's effect deletes it behind our back: the guard tells us when it is gone.
    QPointer<QGraphicsBlurEffect> m_blurEffect;
};

#endif
