// The styled drop shadow reads its two states from the sheet and follows the mouse.
#include "styled_drop_shadow_effect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

namespace {

TEST(StyledDropShadow, ReadsBothStatesAndFollowsTheMouse)
{
    qApp->setStyleSheet("#card::shadow { color: rgba(16, 0, 67, 100); blur: 2.5px; x: 3; y: -4; }"
                        "#card::shadow:hover { color: #FF0000; blur: 9; x: 1; y: 1; }");
    QLabel widget;
    widget.setObjectName("card");
    auto *effect = new StyledDropShadowEffect(&widget);
    widget.setGraphicsEffect(effect);
    EXPECT_TRUE(effect->isEnabled());
    EXPECT_EQ(effect->color(), QColor(16, 0, 67, 100));
    EXPECT_EQ(effect->blurRadius(), 2);         // only the first run of digits counts
    EXPECT_EQ(effect->offset(), QPointF(3, 4)); // no minus sign is read

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&widget, &enter);
    EXPECT_EQ(effect->color(), QColor(255, 0, 0));
    EXPECT_EQ(effect->blurRadius(), 9);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
    EXPECT_EQ(effect->color(), QColor(16, 0, 67, 100));

    // A name without a block disables the shadow.
    widget.setObjectName("plain");
    EXPECT_FALSE(effect->isEnabled());
    qApp->setStyleSheet(QString());
}

} // namespace
