/*
 * Makes Return, Enter and Space work as activation keys, and lets Return click a focused button
 * through an event filter.
 */
#include "key_activation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace {

bool isReturn(int a_key)
{
    return a_key == Qt::Key_Return || a_key == Qt::Key_Enter;
}

} // namespace

namespace KeyActivation {

bool isActivationKey(const QKeyEvent *a_event)
{
    // Enter on the number pad carries KeypadModifier, so that one is masked out; Ctrl, Shift or
    // Alt still disqualify the key.
    const Qt::KeyboardModifiers others = a_event->modifiers() & ~Qt::KeypadModifier;
    return others == Qt::NoModifier &&
           (isReturn(a_event->key()) || a_event->key() == Qt::Key_Space);
}

bool claimActivationKey(QEvent *a_event)
{
    if (a_event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    if (!isActivationKey(static_cast<QKeyEvent *>(a_event))) {
        return false;
    }
    // An accepted ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing a
    // shortcut.
    a_event->accept();
    return true;
}

} // namespace KeyActivation

ReturnClicksButtons::ReturnClicksButtons(QObject *parent) : QObject(parent) {}

bool ReturnClicksButtons::eventFilter(QObject *a_watched, QEvent *a_event)
{
    const QEvent::Type type = a_event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    auto *button = qobject_cast<QAbstractButton *>(a_watched);
    const auto *key = static_cast<QKeyEvent *>(a_event);
    // Space is left out here because QAbstractButton handles it itself.
    if (!button || a_watched != QApplication::focusWidget() || !isReturn(key->key()) ||
        !KeyActivation::isActivationKey(key)) {
        return false;
    }
    if (type == QEvent::KeyPress && button->isEnabled()) {
        button->animateClick();
    }
    // A disabled button swallows the key too, without a click.
    a_event->accept();
    return true;
}
