#ifndef XOQ_CUSTOM_POPUP_H
#define XOQ_CUSTOM_POPUP_H

// The base of every in-window popup: a child of the main window floating over its contents, not
// a top-level window. Its window type decides whether a backdrop (ScreenOverlaying) lies behind
// it, whether a press on that backdrop closes it, and how it places itself in its parent.

#include <QPointer>

#include "adaptive_widget.h"

class ScreenOverlaying;

class CustomPopup : public AdaptiveWidget {
    Q_OBJECT
    Q_PROPERTY(Qt::WindowType windowType READ windowType WRITE setWindowType)
    Q_PROPERTY(double screenOverlayingOpacity READ screenOverlayingOpacity WRITE
                   setScreenOverlayingOpacity)
    Q_PROPERTY(double screenOverlayingBlurRadius READ screenOverlayingBlurRadius WRITE
                   setScreenOverlayingBlurRadius)

  public:
    // The popup lands on the nearest main window at or above parent (no parent without one).
    // It starts hidden, so showing a window built with its screens opens none of their popups.
    explicit CustomPopup(QWidget *parent = nullptr);
    ~CustomPopup() override;

    // The stored type, which is never handed to Qt as window flags: it hides QWidget's own.
    Qt::WindowType windowType() const;
    void setWindowType(Qt::WindowType a_type);

    double screenOverlayingOpacity() const;
    void setScreenOverlayingOpacity(double a_opacity);
    double screenOverlayingBlurRadius() const;
    void setScreenOverlayingBlurRadius(double a_radius);

    // The backdrop, or null while the window type needs none.
    ScreenOverlaying *screenOverlaying() const;

    // The backdrop stays on the main window of the old parent; the popup itself goes to the new
    // parent and places itself there.
    void setParent(QWidget *a_parent);

    // The nearest main window at or above widget, or null.
    static QWidget *mainWindowOf(QWidget *widget);

  signals:
    // Emitted on every show or hide request, also when the visibility does not change.
    void opened();
    void closed();

  public slots:
    void setVisible(bool a_visible) override;

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void updatePosition();

  private:
    void createScreenOverlaying();
    void deleteScreenOverlaying();

    QPointer<ScreenOverlaying> m_screenOverlaying;
    Qt::WindowType m_windowType = Qt::Widget;
};

#endif
