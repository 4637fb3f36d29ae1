#ifndef XOQ_PASSWORD_LINE_EDIT_H
#define XOQ_PASSWORD_LINE_EDIT_H

// A password field whose checkable right-hand button shows the password while it is checked.
// The echo mode at the start is its creator's (forms set QLineEdit::Password).

#include "custom_line_edit_base.h"

class PasswordLineEdit : public CustomLineEditBase {
    Q_OBJECT

  public:
    explicit PasswordLineEdit(QWidget *parent = nullptr);

  protected:
    void initButton() override;
    void changeEvent(QEvent *event) override;

  private:
    // The button shows only a picture: its name says what it does, in the current language.
    void nameButton();
};

#endif
