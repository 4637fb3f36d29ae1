#ifndef XOQ_ACCESSIBLE_WIDGETS_H
#define XOQ_ACCESSIBLE_WIDGETS_H

// What a screen reader learns about the program's own widgets: a clickable label is a link that
// can be pressed, a button combo box is a combo box named by its label (or caption) whose value is
// the current text and whose button is its child. Widgets that show their text in labels of
// their own keep their accessible name in step with it.

#include <QString>

class QWidget;

namespace AccessibleWidgets {

// Installs the interfaces above with QAccessible, once; the widgets' constructors call it.
void install();

// Names a_widget after the text it shows (a_shown, plain), unless it has a name of its own: one
// that a form or code set, other than the text this followed before.
void followShownText(QWidget *a_widget, const QString &a_shown);

} // namespace AccessibleWidgets

#endif
