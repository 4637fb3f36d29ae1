#ifndef XOQ_CUSTOM_BUTTON_DELEGATE_H
#define XOQ_CUSTOM_BUTTON_DELEGATE_H

// The row widget of the combo box lists: one composed button showing the row's text and picture,
// whose click chooses the row.

#include "widget_delegate_base.h"

class CustomPlacementButton;

class CustomButtonDelegate : public WidgetDelegateBase {
    Q_OBJECT

  public:
    explicit CustomButtonDelegate(QWidget *parent = nullptr);

    // The factory the combo box lists install: a new delegate without parent.
    static WidgetDelegateBase *create();

    CustomPlacementButton *button() const;

    // Display role: the text; decoration, user and image roles: a picture by resource path.
    void setData(const QVariant &value, int role = 0) override;
    using WidgetDelegateBase::setData;
    // The button and each of its parts carry "selected" too, for rules on the parts.
    void setSelected(bool a_selected) override;

  private:
    CustomPlacementButton *m_button; // a child of this widget
};

#endif
