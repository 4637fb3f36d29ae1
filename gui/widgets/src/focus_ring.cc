#include "focus_ring.h"

#include <QApplication>
#include <QFocusFrame>
#include <QLineEdit>
#include <QProxyStyle>
#include <QTextEdit>

#include "gui_constants.h"
#include "utils.h"

namespace {

bool showsOwnFocus(const QWidget *a_widget)
{
    return qobject_cast<const QLineEdit *>(a_widget) || qobject_cast<const QTextEdit *>(a_widget);
}

// A focus frame lives in its control's parent by default, and a tight parent (a row of buttons,
// a frame the size of its box) cuts the ring off. Drawn above the widget, the frame is a child of
// the window instead, so the whole ring shows around every control.
class RingAboveWidgetStyle : public QProxyStyle {
  public:
    // A dark surface (the news banner) lies along the window's edge and among light ones: a ring
    // outside its control would be cut off by the edge or be light on light. It is drawn just
    // inside the control there.
    void setInside(bool inside) { m_inside = inside; }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (m_inside && (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)) {
            return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint a_hint, const QStyleOption *a_option, const QWidget *a_widget,
                  QStyleHintReturn *a_return) const override
    {
        if (a_hint == SH_FocusFrame_AboveWidget) {
            return 1;
        }
        return QProxyStyle::styleHint(a_hint, a_option, a_widget, a_return);
    }

  private:
    bool m_inside = false;
};

} // namespace

FocusRing::FocusRing(QWidget *a_window) : QObject(a_window), m_window(a_window)
{
    m_frame = new QFocusFrame(a_window);
    m_frame->setObjectName(QStringLiteral("focusRing"));
    // Made after the frame under the same parent, the style is deleted after the frame.
    auto *style = new RingAboveWidgetStyle;
    style->setParent(a_window);
    m_frame->setStyle(style);
    m_style = style;
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *a_now) { follow(a_now); });
}

QWidget *FocusRing::target() const
{
    return m_frame ? m_frame->widget() : nullptr;
}

void FocusRing::follow(QWidget *a_now)
{
    if (!m_frame) {
        return;
    }
    const bool ours = a_now && a_now->window() == m_window && !showsOwnFocus(a_now);
    const bool dark = ours && onDark(a_now);
    // The frame takes its place from the style when it is given its widget.
    if (m_style) {
        static_cast<RingAboveWidgetStyle *>(m_style.data())->setInside(dark);
    }
    m_frame->setWidget(ours ? a_now : nullptr);
    Utils::setPropertyAndRepolish(m_frame, WidgetProperties::ON_DARK, dark);
}

bool FocusRing::onDark(const QWidget *a_widget)
{
    for (const QWidget *w = a_widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->property(WidgetProperties::DARK_SURFACE.toLatin1().constData()).toBool()) {
            return true;
        }
    }
    return false;
}
