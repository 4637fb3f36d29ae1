#include "adaptive_screen.h"

#include <QTimer>

AdaptiveScreen::AdaptiveScreen(QWidget *parent) : AdaptiveWidget(parent) {}

void AdaptiveScreen::setFirstFocus(QWidget *a_widget)
{
    m_firstFocus = a_widget;
}

QWidget *AdaptiveScreen::firstFocus() const
{
    return m_firstFocus;
}

void AdaptiveScreen::showEvent(QShowEvent *event)
{
    AdaptiveWidget::showEvent(event);
    // After the show has reached the children, which only then can take the focus.
    QTimer::singleShot(0, this, &AdaptiveScreen::focusFirst);
}

void AdaptiveScreen::focusFirst()
{
    QWidget *target = firstFocus();
    if (target && target->isVisible() && target->isEnabled()) {
        target->setFocus(Qt::OtherFocusReason);
    }
}
