#include "custom_line_edit.h"

#include <QEvent>

#include "resizable_push_button.h"

CustomLineEdit::CustomLineEdit(QWidget *parent) : CustomLineEditBase(parent)
{
    connect(this, &QLineEdit::textChanged, this, &CustomLineEdit::updateButton);
}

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

// An empty field has nothing to clear: a button there would only be one more thing to read.
void CustomLineEdit::updateButton()
{
    const bool focused = hasFocus() || (button() && button()->hasFocus());
    setVisibleButton(focused && !text().isEmpty());
}

void CustomLineEdit::focusInEvent(QFocusEvent *event)
{
    updateButton();
    CustomLineEditBase::focusInEvent(event);
}

void CustomLineEdit::focusOutEvent(QFocusEvent *event)
{
    updateButton();
    CustomLineEditBase::focusOutEvent(event);
}
