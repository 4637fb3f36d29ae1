// The input-size controller shows and hides its widgets with an input's focus; a widget deleted
// meanwhile is skipped instead of touched.
#include "widget_input_size_controller.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "custom_line_edit_base.h"
#include "custom_text_edit.h"

TEST(WidgetInputSizeController, ShowsAndHidesItsWidgets)
{
    QWidget window;
    auto *first = new QWidget(&window);
    auto *second = new QWidget(&window);
    auto *gone = new QWidget(&window);
    WidgetInputSizeController controller(&window);
    controller.addWidget(first);
    controller.addWidget(gone);
    controller.addWidget(second);
    delete gone;
    window.show();
    controller.setVisibleWidgets(false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    controller.setVisibleWidgets(true);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // A desktop has no on-screen keyboard: the keyboard slot changes nothing.
    controller.setVisibleWidgets(false);
    controller.setVisibilityWidgetDependingOnStateKeyboard();
    EXPECT_FALSE(first->isVisible());
}

TEST(WidgetInputSizeController, InputsFocusDrivesTheWidgets)
{
    QWidget window;
    auto *hint = new QWidget(&window);
    auto *line = new CustomLineEditBase(&window);
    auto *text = new CustomTextEdit(&window);
    WidgetInputSizeController controller(&window);
    controller.addWidget(hint);
    controller.addInput(line);
    controller.addInput(text);
    window.show();
    emit line->focusChanged(false);
    EXPECT_FALSE(hint->isVisible());
    emit text->focusChanged(true);
    EXPECT_TRUE(hint->isVisible());
    emit text->focusChanged(false);
    EXPECT_FALSE(hint->isVisible());
    emit line->focusChanged(true);
    EXPECT_TRUE(hint->isVisible());
}
