#include "custom_line_edit.h"

#include <QEvent>

#include "resizable_push_button.h"

CustomLineEdit::CustomLineEdit(QWidget *parent) : CustomLineEditBase(parent) {}

void CustomLineEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && button()) {
        nameButton();
    }
    CustomLineEditBase::changeEvent(event);
}

void CustomLineEdit::nameButton()
{
    button()->setAccessibleName(tr("Clear"));
}

void CustomLineEdit::initButton()
{
    nameButton();
    connect(
        button(), &QAbstractButton::clicked, this,
        [this] {
            clear();
            setVisibleButton(false);
            setFocus(Qt::OtherFocusReason);
            // Listeners of user edits see the clearing as one.
            emit textEdited(text());
        },
        Qt::DirectConnection);
}

void CustomLineEdit::focusInEvent(QFocusEvent *event)
{
    setVisibleButton(true);
    CustomLineEditBase::focusInEvent(event);
}

void CustomLineEdit::focusOutEvent(QFocusEvent *event)
{
    if (button() && !button()->hasFocus()) {
        setVisibleButton(false);
    }
    CustomLineEditBase::focusOutEvent(event);
}
