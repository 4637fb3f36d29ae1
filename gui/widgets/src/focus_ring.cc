#include "focus_ring.h"

#include <QApplication>
#include <QFocusFrame>
#include <QLineEdit>
#include <QTextEdit>

namespace {

bool showsOwnFocus(const QWidget *a_widget)
{
    return qobject_cast<const QLineEdit *>(a_widget) || qobject_cast<const QTextEdit *>(a_widget);
}

} // namespace

FocusRing::FocusRing(QWidget *a_window) : QObject(a_window), m_window(a_window)
{
    m_frame = new QFocusFrame(a_window);
    m_frame->setObjectName(QStringLiteral("focusRing"));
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
    m_frame->setWidget(ours ? a_now : nullptr);
}
