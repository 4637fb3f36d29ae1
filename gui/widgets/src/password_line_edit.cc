/*
 * A line edit whose checkable button switches between hidden and plain text.
 */
#include "password_line_edit.h"

#include <QEvent>

#include "resizable_push_button.h"

PasswordLineEdit::PasswordLineEdit(QWidget *parent) : CustomLineEditBase(parent) {}

void PasswordLineEdit::changeEvent(QEvent *event)
{
    // A language change can arrive while there is no button yet, and nameButton() dereferences it.
    if (event->type() == QEvent::LanguageChange && button()) {
        nameButton();
    }
    CustomLineEditBase::changeEvent(event);
}

void PasswordLineEdit::nameButton()
{
    button()->setAccessibleName(tr("Show password"));
}

void PasswordLineEdit::initButton()
{
    nameButton();
    button()->setCheckable(true);
    // A checkable button toggles before it emits clicked, so isChecked() is already the new state.
    connect(
        button(), &QAbstractButton::clicked, this,
        [this] { setEchoMode(button()->isChecked() ? QLineEdit::Normal : QLineEdit::Password); },
        Qt::DirectConnection);
}
