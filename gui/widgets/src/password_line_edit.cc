#include "password_line_edit.h"

#include "resizable_push_button.h"

PasswordLineEdit::PasswordLineEdit(QWidget *parent) : CustomLineEditBase(parent) {}

void PasswordLineEdit::initButton()
{
    button()->setCheckable(true);
    connect(
        button(), &QAbstractButton::clicked, this,
        [this] { setEchoMode(button()->isChecked() ? QLineEdit::Normal : QLineEdit::Password); },
        Qt::DirectConnection);
}
