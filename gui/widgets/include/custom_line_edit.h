#ifndef XOQ_CUSTOM_LINE_EDIT_H
#define XOQ_CUSTOM_LINE_EDIT_H

// A line edit whose right-hand button clears it; the button is there only while the edit (or
// the button itself) has the focus and there is text to clear.

#include "custom_line_edit_base.h"

class CustomLineEdit : public CustomLineEditBase {
    Q_OBJECT

  public:
    explicit CustomLineEdit(QWidget *parent = nullptr);

  protected:
    void initButton() override;
    void changeEvent(QEvent *event) override;

  private:
    // The button shows only a picture: its name says what it does, in the current language.
    void nameButton();
    void updateButton();
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

#endif
