#ifndef XOQ_CUSTOM_BUTTON_ABSTRACT_H
#define XOQ_CUSTOM_BUTTON_ABSTRACT_H

// A push button drawn from several parts (images, a text label, spacers): its caption lives in
// one of the parts, and a state the style sheet tests must reach every part at once.

#include <QPushButton>
#include <QString>
#include <QVariant>

class CustomButtonAbstract : public QPushButton {
  public:
    using QPushButton::QPushButton;

    // Hides QAbstractButton's caption: the caption is a part's text, never the button's own.
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
    // Sets the dynamic property (with re-polish) on the button and on every part.
    virtual void setPropertyToAll(const QString &name, const QVariant &value) = 0;
};

#endif
