/*
 * Shows or hides a set of registered widgets by the flag that the registered inputs send with
 * focusChanged. Separately, a keyboard rectangle that shrinks to zero height while the keyboard
 * still counts as visible brings the widgets back and moves focus to the parent widget.
 */
#include "widget_input_size_controller.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

#include "custom_line_edit_base.h"
#include "custom_text_edit.h"

WidgetInputSizeController::WidgetInputSizeController(QObject *parent) : QObject(parent)
{
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
            &WidgetInputSizeController::setVisibilityWidgetDependingOnStateKeyboard);
}

WidgetInputSizeController::~WidgetInputSizeController()
{
    disconnect(QGuiApplication::inputMethod(), nullptr, this, nullptr);
}

void WidgetInputSizeController::addWidget(QWidget *widget)
{
    // The list holds QPointers and takes no ownership: a widget destroyed elsewhere becomes null
    // and setVisibleWidgets() skips it.
    m_widgets.append(widget);
}

void WidgetInputSizeController::addInput(CustomTextEdit *input)
{
    connect(input, &CustomTextEdit::focusChanged, this,
            &WidgetInputSizeController::setVisibleWidgets);
}

void WidgetInputSizeController::addInput(CustomLineEditBase *input)
{
    connect(input, &CustomLineEditBase::focusChanged, this,
            &WidgetInputSizeController::setVisibleWidgets);
}

void WidgetInputSizeController::setVisibleWidgets(bool a_visible)
{
    for (const QPointer<QWidget> &widget : qAsConst(m_widgets)) {
        if (widget) {
            widget->setVisible(a_visible);
        }
    }
}

void WidgetInputSizeController::setVisibilityWidgetDependingOnStateKeyboard()
{
    const QInputMethod *keyboard = QGuiApplication::inputMethod();
    // Only a keyboard that is shown but has collapsed to nothing gives the room back.
    if (!keyboard->isVisible() || keyboard->keyboardRectangle().height() != 0) {
        return;
    }
    setVisibleWidgets(true);
    // The parent doubles as the focus target; with no parent, or one that is not a widget, focus
    // stays where it is.
    if (auto *owner = qobject_cast<QWidget *>(parent())) {
        owner->setFocus(Qt::OtherFocusReason);
    }
}
