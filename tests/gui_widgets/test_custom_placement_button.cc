// The composed button: where its parts stand, which states reach every part, and the small
// button that reports its resizes.
#include "custom_placement_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include "resizable_push_button.h"

namespace {

// Every widget of the button that must carry the button's states, the button itself included.
QList<QWidget *> allParts(CustomPlacementButton &button)
{
    // Parts are looked up by object name and absent ones are skipped, so "extra" counts only in
    // tests that add a label of that name. A label with another name is not covered and needs its
    // own check.
    QList<QWidget *> parts{&button};
    for (const char *name :
         {"leftSpacing", "image", "text", "additionalImage", "rightSpacing", "extra"}) {
        if (auto *part = button.findChild<QWidget *>(name)) {
            parts.append(part);
        }
    }
    return parts;
}

void expectOnAll(CustomPlacementButton &button, const char *property, bool value)
{
    for (QWidget *part : allParts(button)) {
        // A part that was never given the property returns an invalid variant, which differs from
        // false as well. Expecting false therefore still proves that the state arrived.
        EXPECT_EQ(part->property(property), QVariant(value))
            << property << " on " << part->objectName().toStdString();
    }
}

TEST(CustomPlacementButton, PartsInRowOrder)
{
    CustomPlacementButton button;
    auto *row = qobject_cast<QHBoxLayout *>(button.layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->spacing(), 0);
    EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
    // Added last but expected in the middle: new labels go behind the text and ahead of the
    // additional image, so the right spacer stays at the end.
    QLabel *extra = button.addLabel("extra");
    const QStringList order{"leftSpacing", "image",           "text",
                            "extra",       "additionalImage", "rightSpacing"};
    // Hidden parts keep their place in the row, so all six are counted although only some are
    // showing. A wrong count stops the test before the loop asks for an item that does not exist.
    ASSERT_EQ(row->count(), order.size());
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(row->itemAt(i)->widget()->objectName(), order[i]) << "at " << i;
    }
    EXPECT_EQ(extra->parent(), &button);
    EXPECT_EQ(button.imageLabel()->objectName(), "image");
    EXPECT_EQ(button.additionalImageLabel()->objectName(), "additionalImage");
    // Only the image and the text are there at first.
    EXPECT_TRUE(button.findChild<QWidget *>("leftSpacing")->isHidden());
    EXPECT_TRUE(button.findChild<QWidget *>("rightSpacing")->isHidden());
    EXPECT_TRUE(button.additionalImageLabel()->isHidden());
    button.setAdditionalImage(true);
    EXPECT_FALSE(button.additionalImageLabel()->isHidden());
}

TEST(CustomPlacementButton, CaptionIsTheTextPart)
{
    CustomPlacementButton button;
    button.setText("Connect");
    EXPECT_EQ(button.text(), "Connect");
    EXPECT_EQ(button.findChild<QLabel *>("text")->text(), "Connect");
    // Through the base class the caption still lands in the part, not on the push button.
    static_cast<CustomButtonAbstract &>(button).setText("Disconnect");
    EXPECT_EQ(button.findChild<QLabel *>("text")->text(), "Disconnect");
    // The qualified call reads the push button's own caption. If it held the text too, the button
    // would paint it beneath the label.
    EXPECT_TRUE(button.QPushButton::text().isEmpty());
}

TEST(CustomPlacementButton, AlignmentShowsSpacers)
{
    struct Case {
        Qt::Alignment alignment;
        bool left;
        bool right;
    };
    // A spacer takes the room on the side away from the content, so left alignment shows the right
    // one. AlignCenter is AlignHCenter combined with AlignVCenter, so it is not the exact value
    // and shows neither.
    const Case cases[] = {
        {Qt::AlignLeft, false, true},
        {Qt::AlignRight, true, false},
        {Qt::AlignHCenter, true, true},
        {Qt::AlignLeft | Qt::AlignVCenter, false, false}, // only exact values count
        {Qt::AlignCenter, false, false},
        {Qt::AlignJustify, false, false},
    };
    // One button runs through all the rows, so each call must also hide what the one before
    // showed: the fourth row has to switch off both spacers that the third switched on.
    CustomPlacementButton button;
    for (const Case &c : cases) {
        button.setAlignment(c.alignment);
        EXPECT_EQ(!button.findChild<QWidget *>("leftSpacing")->isHidden(), c.left)
            << int(c.alignment);
        EXPECT_EQ(!button.findChild<QWidget *>("rightSpacing")->isHidden(), c.right)
            << int(c.alignment);
    }
}

TEST(CustomPlacementButton, LayoutDirectionTurnsTheRow)
{
    CustomPlacementButton button;
    auto *row = qobject_cast<QBoxLayout *>(button.layout());
    const struct {
        Qt::LayoutDirection set;
        QBoxLayout::Direction row;
        Qt::LayoutDirection read;
    } cases[] = {
        {Qt::RightToLeft, QBoxLayout::RightToLeft, Qt::RightToLeft},
        {Qt::LeftToRight, QBoxLayout::LeftToRight, Qt::LeftToRight},
        {Qt::LayoutDirectionAuto, QBoxLayout::LeftToRight, Qt::LeftToRight},
    };
    for (const auto &c : cases) {
        button.setLayoutDirection(c.set);
        EXPECT_EQ(row->direction(), c.row);
        // The direction is read back from the row, so the automatic setting comes back as the
        // plain LeftToRight it was turned into.
        EXPECT_EQ(button.layoutDirection(), c.read);
        // QWidget has a property of the same name. Reading by name has to reach the button's own
        // version, which is also the one a style sheet sets.
        EXPECT_EQ(button.property("layoutDirection").value<Qt::LayoutDirection>(), c.read);
    }
    // The button itself keeps its own direction: only the row turns.
    EXPECT_EQ(button.QWidget::layoutDirection(), qApp->layoutDirection());
}

TEST(CustomPlacementButton, StyleSheetSetsItsProperties)
{
    qApp->setStyleSheet("#styled { qproperty-layoutDirection: RightToLeft; "
                        "qproperty-additionalImage: true; qproperty-alignment: AlignRight; }");
    CustomPlacementButton button;
    button.setObjectName("styled");
    // The button is never shown, so polishing is forced here to apply the qproperty values. The
    // name is set first because the selector matches on it.
    button.ensurePolished();
    qApp->setStyleSheet(QString());
    EXPECT_EQ(button.layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(button.additionalImageLabel()->isHidden());
    // Right alignment shows the left spacer. This holds by part name, even though the row is
    // turned right to left at the same time.
    EXPECT_FALSE(button.findChild<QWidget *>("leftSpacing")->isHidden());
    EXPECT_TRUE(button.findChild<QWidget *>("rightSpacing")->isHidden());
}

TEST(CustomPlacementButton, HoverReachesEveryPart)
{
    CustomPlacementButton button;
    button.addLabel("extra");
    QEvent enter(QEvent::Enter);
    // Sent straight to the button and handled before the call returns, so the result does not
    // depend on where the mouse pointer is.
    QApplication::sendEvent(&button, &enter);
    expectOnAll(button, "hover", true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    expectOnAll(button, "hover", false);
}

TEST(CustomPlacementButton, ShownAwayFromTheMouseIsNotHovered)
{
    CustomPlacementButton button;
    // Plants a stale hover state on all the parts, which showing the button must then clear.
    button.setPropertyToAll("hover", true);
    button.show();
    QApplication::processEvents();
    expectOnAll(button, "hover", false);
}

TEST(CustomPlacementButton, CheckedReachesEveryPart)
{
    CustomPlacementButton button;
    button.addLabel("extra");
    // Has to come first: Qt ignores setChecked on a button that is not checkable.
    button.setCheckable(true);
    button.setChecked(true);
    expectOnAll(button, "checked", true);
    QLabel *late = button.addLabel("late");
    // A label added to a checked button must take over the current state at once, since no toggle
    // follows to tell it.
    EXPECT_EQ(late->property("checked"), QVariant(true));
    // A click toggles the checkable button, here from true to false. The late label is checked by
    // itself because its name is not in the list of parts.
    button.click();
    expectOnAll(button, "checked", false);
    EXPECT_EQ(late->property("checked"), QVariant(false));
}

TEST(CustomPlacementButton, PartWithItsOwnLayoutPassesStatesInside)
{
    CustomPlacementButton button;
    auto *box = new QWidget(&button);
    box->setObjectName("box");
    auto *inner = new QLabel(box);
    auto *innerLayout = new QHBoxLayout(box);
    innerLayout->addWidget(inner);
    button.insertContentWidget(box);
    // For a part with a layout the state goes to the widgets in that layout. The holder is
    // skipped, so its property stays unset and not merely false.
    button.setPropertyToAll("selected", true);
    EXPECT_EQ(inner->property("selected"), QVariant(true));
    EXPECT_FALSE(box->property("selected").isValid()) << "the holder itself gets nothing";
    EXPECT_EQ(button.findChild<QLabel *>("text")->property("selected"), QVariant(true));
}

TEST(CustomPlacementButton, TabFocusSignals)
{
    CustomPlacementButton button;
    QSignalSpy in(&button, &CustomPlacementButton::tabFocusIn);
    QSignalSpy out(&button, &CustomPlacementButton::tabFocusOut);
    button.emitTabFocus(true);
    button.emitTabFocus(false);
    // The same value is sent twice on purpose: each call emits its signal, with no memory of the
    // last state, so two come out.
    button.emitTabFocus(false);
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(out.count(), 2);
}

TEST(ResizablePushButton, ReportsEveryResize)
{
    ResizablePushButton button;
    QSignalSpy resized(&button, &ResizablePushButton::resized);
    button.resize(40, 20);
    button.show();
    QApplication::processEvents();
    // Qt holds back the resize event of a hidden widget until it is shown, and showing may add
    // more. The count is therefore taken here as a base and only required to be at least 1.
    const int afterShow = resized.count();
    EXPECT_GE(afterShow, 1);
    // The button is visible now, so each resize is delivered during the call and adds exactly one
    // signal.
    button.resize(30, 20);
    EXPECT_EQ(resized.count(), afterShow + 1);
    button.resize(0, 0);
    EXPECT_EQ(resized.count(), afterShow + 2);
    // Down to nothing is allowed: the button sets no minimum size that would stop it from
    // collapsing.
    EXPECT_EQ(button.size(), QSize(0, 0));
}

} // namespace
