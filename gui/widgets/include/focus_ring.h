#ifndef XOQ_FOCUS_RING_H
#define XOQ_FOCUS_RING_H

// The visible keyboard focus of one window: a frame, styled by the sheet as QFocusFrame, drawn
// around whichever button, link, box or list of the window has the focus. Line edits and text
// edits are left out: their own border shows the focus. On a dark surface the frame carries the
// property "onDark", for a light ring, and lies inside its control.

#include <QObject>
#include <QPointer>

class QFocusFrame;
class QProxyStyle;
class QWidget;

class FocusRing : public QObject {
    Q_OBJECT
  public:
    explicit FocusRing(QWidget *a_window);

    // The widget the ring is drawn around, or null.
    QWidget *target() const;

  private:
    void follow(QWidget *a_now);
    // Whether the widget lies on a surface that marks itself dark: the ring must stand out there.
    static bool onDark(const QWidget *a_widget);

    QWidget *m_window; // not owned: the window this ring is a child of
    QPointer<QFocusFrame> m_frame;
    QPointer<QProxyStyle> m_style; // the frame's, owned by the window
};

#endif
