/*
 * A label that emits clicked() on a mouse press or an activation key, with KeyActivation deciding
 * which keys count.
 */
#include "clickable_label.h"

#include "accessible_widgets.h"
#include "key_activation.h"

#include <QKeyEvent>
#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget *parent) : QLabel(parent)
{
    // A link the mouse can follow is one the keyboard can reach.
    setFocusPolicy(Qt::StrongFocus);
    AccessibleWidgets::install();
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    // Accepting the event keeps the press from going on to the parent widget. The signal comes on
    // press, not on release.
    event->accept();
    emit clicked();
}

bool ClickableLabel::event(QEvent *event)
{
    if (KeyActivation::claimActivationKey(event)) {
        return true;
    }
    return QLabel::event(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    if (KeyActivation::isActivationKey(event)) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}
