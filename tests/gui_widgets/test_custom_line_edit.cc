// The line edits: the children the sheet styles, the text margins that keep text clear of them,
// the placeholder label that stands in for Qt's, the clear button and the password toggle.
#include "custom_line_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>

#include "../support/active_window.h"
#include "../support/screenshot.h"
#include "app_style_sheet_handler.h"
#include "password_line_edit.h"
#include "resizable_icon_label.h"
#include "resizable_push_button.h"

namespace {

// Drives the line edits through their setters, style sheet properties and real focus and key
// events, then looks at the children, text margins and layout that result. Tests of plain
// structure build an edit on the stack; those that depend on focus, visibility or laid-out widths
// add edits to the fixture's window and must show it before acting. Two helpers find the spacer in
// an edit's own layout, because its width and stretch reveal how the placeholder is placed and who
// gets the free room. Tests that set the application-wide style sheet clear it again before they
// end.
QSpacerItem *spacerOf(QLineEdit &edit)
{
    QLayout *layout = edit.layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (QSpacerItem *spacer = layout->itemAt(i)->spacerItem()) {
            return spacer;
        }
    }
    return nullptr;
}

// Stretch is kept by the box layout and not by the item, hence the cast. The -1 for a layout
// without a spacer can match neither the 0 nor the 1 that the tests expect.
int stretchOfSpacer(QLineEdit &edit)
{
    auto *layout = qobject_cast<QBoxLayout *>(edit.layout());
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->itemAt(i)->spacerItem()) {
            return layout->stretch(i);
        }
    }
    return -1;
}

// A shown, active window holding the edits, so that focus really moves.
class EditWindow : public ::testing::Test {
  protected:
    // The window is the parent and deletes the edit. The order of calls matters: the first edit
    // added gets the focus when the window is activated.
    template <typename T> T *add()
    {
        auto *edit = new T(&m_window);
        m_layout->addWidget(edit);
        return edit;
    }

    // Call this after adding the edits and before moving focus. A failed ASSERT leaves only this
    // helper, so the failure is recorded but the calling test still runs on.
    void showWindow()
    {
        m_window.resize(300, 120);
        ASSERT_TRUE(xoq_test::showActive(&m_window));
    }

    QWidget m_window;
    // Must be declared after m_window, since its initializer installs it on that window, which
    // then owns it.
    QVBoxLayout *m_layout = new QVBoxLayout(&m_window);
};

TEST(CustomLineEditBase, OwnLayoutHoldsOnlyTheSpacer)
{
    CustomLineEditBase edit;
    ASSERT_NE(edit.layout(), nullptr);
    EXPECT_EQ(edit.layout()->count(), 1);
    EXPECT_EQ(edit.layout()->spacing(), 0);
    EXPECT_EQ(edit.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(spacerOf(edit)->sizeHint(), QSize(0, 0));
    EXPECT_EQ(edit.textMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(edit.button(), nullptr);
    EXPECT_EQ(edit.icon(), nullptr);
    EXPECT_EQ(edit.placeholderLabel(), nullptr);
    CustomLineEditBase filled("abc");
    EXPECT_EQ(filled.text(), "abc");
}

TEST(CustomLineEditBase, PlaceholderAlignmentOnlyLeftOrCentre)
{
    // One edit goes through all the rows, so their order matters: an ignored value shows as the
    // width left by the row before. The third row keeps the 16000 of the second and the fifth
    // keeps the 0 of the fourth; with a fresh edit for each row the third would read 0.
    const struct {
        Qt::Alignment alignment;
        int spacerWidth;
    } cases[] = {
        {Qt::AlignRight, 0}, // ignored
        {Qt::AlignLeft, 16000},
        {Qt::AlignLeft | Qt::AlignVCenter, 16000}, // ignored: the width of the step before
        {Qt::AlignCenter, 0},
        {Qt::AlignHCenter, 0}, // ignored
    };
    CustomLineEditBase edit;
    for (const auto &c : cases) {
        edit.setPlaceholderAlignment(c.alignment);
        EXPECT_EQ(spacerOf(edit)->sizeHint().width(), c.spacerWidth) << int(c.alignment);
        EXPECT_EQ(spacerOf(edit)->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    }
}

TEST_F(EditWindow, TextMarginsFollowIconAndButton)
{
    auto *edit = add<CustomLineEditBase>();
    showWindow();
    edit->setVisibleIcon(true);
    edit->setVisibleButton(true);
    // Fixed widths give the margins known values to match: 18 on the left for the icon, 24 on the
    // right for the button.
    edit->icon()->setFixedWidth(18);
    edit->button()->setFixedWidth(24);
    // A width change only posts a layout request; the children get their new sizes, and the
    // margins can follow, once it is delivered.
    QApplication::processEvents();
    EXPECT_EQ(edit->icon()->objectName(), "image");
    EXPECT_EQ(edit->button()->objectName(), "control");
    EXPECT_EQ(edit->layout()->itemAt(0)->widget(), edit->icon());
    EXPECT_EQ(edit->layout()->itemAt(edit->layout()->count() - 1)->widget(), edit->button());
    EXPECT_EQ(edit->textMargins().left(), 18);
    EXPECT_EQ(edit->textMargins().right(), 24);

    // No events are processed from here on, so the margin has to drop within the setter itself,
    // and the other side must keep its 24.
    edit->setVisibleIcon(false);
    EXPECT_EQ(edit->icon(), nullptr);
    EXPECT_EQ(edit->textMargins().left(), 0);
    EXPECT_EQ(edit->textMargins().right(), 24);
    edit->setVisibleButton(false);
    EXPECT_EQ(edit->button(), nullptr);
    EXPECT_EQ(edit->textMargins(), QMargins(0, 0, 0, 0));
    // Switching off what is not there changes nothing.
    edit->setVisibleButton(false);
    edit->setVisibleIcon(false);
    // The one item left is the spacer, so the icon and the button have really left the layout and
    // are not just hidden.
    EXPECT_EQ(edit->layout()->count(), 1);
}

TEST(CustomLineEditBase, PlaceholderTextMovesIntoTheLabel)
{
    // Set before the label exists, and after.
    CustomLineEditBase before;
    // With no label yet, the text goes to Qt's own placeholder. Switching the label on has to move
    // it and empty the original, or both would be painted over each other.
    before.setPlaceholderText("Email Address");
    before.setUsingCustomPlaceholder(true);
    ASSERT_NE(before.placeholderLabel(), nullptr);
    EXPECT_EQ(before.placeholderLabel()->objectName(), "placeholder");
    EXPECT_EQ(before.placeholderLabel()->text(), "Email Address");
    EXPECT_TRUE(before.placeholderText().isEmpty());
    // The label lies inside the field, so it must not become a focus stop of its own.
    EXPECT_EQ(before.placeholderLabel()->focusPolicy(), Qt::NoFocus);

    CustomLineEditBase after;
    after.setUsingCustomPlaceholder(true);
    after.setPlaceholderText("Password");
    EXPECT_EQ(after.placeholderLabel()->text(), "Password");
    EXPECT_TRUE(after.placeholderText().isEmpty());

    // The label goes with the property, and comes first unless there is an icon.
    after.setUsingCustomPlaceholder(false);
    EXPECT_EQ(after.placeholderLabel(), nullptr);
    CustomLineEditBase withIcon;
    withIcon.setVisibleIcon(true);
    withIcon.setUsingCustomPlaceholder(true);
    // The icon holds index 0, which puts the label at index 1, ahead of the spacer.
    EXPECT_EQ(withIcon.layout()->itemAt(1)->widget(), withIcon.placeholderLabel());
}

TEST(CustomLineEditBase, PlaceholderLabelIsPlainText)
{
    CustomLineEditBase edit;
    edit.setUsingCustomPlaceholder(true);
    edit.setPlaceholderText("<b>x</b>");
    // QLabel's default format guesses from the content and would show this text as a bold x
    // instead of the literal characters.
    EXPECT_EQ(edit.placeholderLabel()->textFormat(), Qt::PlainText);
}

TEST_F(EditWindow, PlaceholderLabelShowsOnlyOverAnEmptyUnfocusedField)
{
    auto *edit = add<CustomLineEditBase>();
    auto *other = add<QLineEdit>();
    edit->setPlaceholderText("Email");
    edit->setUsingCustomPlaceholder(true);
    showWindow();
    other->setFocus(); // the window gave it to the edit, which came first
    QLabel *label = edit->placeholderLabel();
    // The spy starts after the window's activation and the move to the other field, so it counts
    // just the four changes below: in, out, in, out.
    QSignalSpy focus(edit, &CustomLineEditBase::focusChanged);

    EXPECT_TRUE(label->isVisible());
    // The stretch is the opposite of the label's visibility: 0 while the label shows, 1 once it is
    // hidden and its room has to go to the spacer.
    EXPECT_EQ(stretchOfSpacer(*edit), 0);
    edit->setFocus();
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(stretchOfSpacer(*edit), 1);
    EXPECT_EQ(edit->property("active"), QVariant(true));
    other->setFocus();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(edit->property("active"), QVariant(false));
    // The text is set while the field has no focus, so here the text alone must hide the label.
    edit->setText("a@b.example");
    EXPECT_FALSE(label->isVisible());
    edit->setFocus();
    other->setFocus();
    EXPECT_FALSE(label->isVisible()) << "a filled field hides its placeholder";
    EXPECT_EQ(stretchOfSpacer(*edit), 1);
    ASSERT_EQ(focus.count(), 4);
    EXPECT_EQ(focus.at(0).at(0), QVariant(true));
    EXPECT_EQ(focus.at(1).at(0), QVariant(false));
}

TEST_F(EditWindow, ClearButtonEmptiesAndKeepsTheFocus)
{
    auto *edit = add<CustomLineEdit>();
    auto *other = add<QLineEdit>();
    showWindow();
    // Activation gave the focus to the edit, so it is taken away first to make the next setFocus a
    // real change.
    other->setFocus();
    EXPECT_EQ(edit->button(), nullptr);
    edit->setFocus();
    EXPECT_EQ(edit->button(), nullptr) << "an empty field has nothing to clear";
    // Typed through key events, as a user would, with the focus already in the field; the button
    // has to appear during the typing.
    QTest::keyClicks(edit, "someone@example.org");
    ASSERT_NE(edit->button(), nullptr) << "the clear button comes with the text";
    // Created after the typing, so the single signal counted comes from the click. Qt emits
    // textEdited for user edits and not for text changed by code, so clearing through the button
    // must report itself as an edit.
    QSignalSpy edited(edit, &QLineEdit::textEdited);
    // The guarded pointer turns null when the button is destroyed, which tells a deleted button
    // from one that was only taken out of the edit.
    QPointer<ResizablePushButton> clicked = edit->button();
    QTest::mouseClick(clicked, Qt::LeftButton);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(edit->hasFocus());
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QString());
    // The clicked button goes once control is back in the event loop, and the empty field
    // brings no new one.
    EXPECT_EQ(edit->button(), nullptr);
    // The event type is named because processEvents does not deliver deferred deletes while no
    // event loop is running, as in this test. The deletion is deferred since the button is still
    // handling its own click when it is removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clicked.isNull());
    // Looks at the children themselves, so a button left behind outside the layout would be found
    // too.
    EXPECT_TRUE(edit->findChildren<ResizablePushButton *>().isEmpty());

    // Focus and text together: the button comes and goes with the focus of a filled field and
    // with the last letter erased.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_NE(edit->button(), nullptr);
    other->setFocus();
    EXPECT_EQ(edit->button(), nullptr);
    edit->setFocus();
    EXPECT_NE(edit->button(), nullptr);
    // The field holds a single letter at this point, so one backspace empties it while the focus
    // stays.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->button(), nullptr);
}

TEST_F(EditWindow, ClearButtonStaysNarrowWhereThePlaceholderWas)
{
    auto *edit = add<CustomLineEdit>();
    edit->setPlaceholderText("Email");
    edit->setUsingCustomPlaceholder(true);
    showWindow();
    // Focus hides the placeholder and the key brings the button; both are needed to get a button
    // next to freed room.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A);
    ASSERT_NE(edit->button(), nullptr);
    edit->button()->setMaximumWidth(24);
    QApplication::processEvents();
    // The room the hidden placeholder leaves goes to the spacer, not the button.
    EXPECT_EQ(stretchOfSpacer(*edit), 1);
    EXPECT_LE(edit->button()->width(), 24);
    EXPECT_LE(edit->textMargins().right(), 24);
}

TEST_F(EditWindow, PasswordButtonShowsAndHidesThePassword)
{
    auto *edit = add<PasswordLineEdit>();
    // The toggle starts from hidden text: a checked button means Normal and an unchecked one means
    // Password.
    edit->setEchoMode(QLineEdit::Password);
    edit->setVisibleButton(true);
    showWindow();
    ASSERT_TRUE(edit->button()->isCheckable());
    QTest::mouseClick(edit->button(), Qt::LeftButton);
    EXPECT_TRUE(edit->button()->isChecked());
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(edit->button(), Qt::LeftButton);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // A second button made later is wired the same way.
    edit->setVisibleButton(false);
    edit->setVisibleButton(true);
    // The second click above left the field on Password, so reaching Normal now takes a working
    // connection on the new button.
    QTest::mouseClick(edit->button(), Qt::LeftButton);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
}

TEST(CustomLineEditBase, WrongMarksAnyWidget)
{
    // The function is static and takes a plain label, so the mark is a dynamic property that needs
    // no support from the widget's class.
    QLabel label;
    CustomLineEditBase::setWrong(&label, true);
    EXPECT_EQ(label.property("wrong"), QVariant(true));
    CustomLineEditBase::setWrong(&label, false);
    // Unmarking stores false and does not remove the property; a removed one would read as an
    // invalid variant and fail here.
    EXPECT_EQ(label.property("wrong"), QVariant(false));
}

TEST(CustomLineEditBase, StyleSheetSetsItsProperties)
{
    qApp->setStyleSheet("#styled { qproperty-visibleIcon: true; qproperty-visibleButton: true; "
                        "qproperty-usingCustomPlaceholder: true; "
                        "qproperty-placeholderAlignment: AlignLeft; }");
    CustomLineEditBase edit;
    edit.setObjectName("styled");
    // Qt applies qproperty values when a widget is polished, which normally waits until it is
    // shown. The object name must be set before this, or the #styled selector finds no match.
    edit.ensurePolished();
    // Values already set through qproperty stay in the widget after the sheet is gone, so the
    // checks can follow the reset.
    qApp->setStyleSheet(QString());
    EXPECT_NE(edit.icon(), nullptr);
    EXPECT_NE(edit.button(), nullptr);
    EXPECT_NE(edit.placeholderLabel(), nullptr);
    EXPECT_EQ(spacerOf(edit)->sizeHint().width(), 16000);
}

// The four looks of a sign-up field, with the program's own sheet: empty, focused, filled and
// marked wrong.
TEST_F(EditWindow, ScreenshotLineEditStates)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    m_window.setObjectName("SignUpScreen");
    CustomLineEdit *edits[4];
    // The loop variable is a reference to the array slot, so the assignment fills edits.
    for (CustomLineEdit *&edit : edits) {
        edit = add<CustomLineEdit>();
        edit->setObjectName("edtEmail");
        edit->setPlaceholderText("Email Address");
        edit->setUsingCustomPlaceholder(true);
    }
    auto *password = add<PasswordLineEdit>();
    password->setObjectName("edtPassword");
    password->setEchoMode(QLineEdit::Password);
    password->setVisibleButton(true);
    password->setText("secret");
    m_window.resize(320, 260);
    showWindow();
    // Has to follow showWindow, which leaves the focus in edits[0]. Moving it on makes slot 0 the
    // empty look and slot 1 the focused one; slots 2 and 3 become filled and wrong.
    edits[1]->setFocus();
    edits[2]->setText("someone@example.org");
    edits[3]->setText("someone@");
    CustomLineEditBase::setWrong(edits[3], true);
    QApplication::processEvents();
    EXPECT_FALSE(xoq_test::saveScreenshot(&m_window, "line_edit_states").isNull());
    EXPECT_TRUE(edits[0]->placeholderLabel()->isVisible());
    EXPECT_FALSE(edits[1]->placeholderLabel()->isVisible());
    EXPECT_EQ(edits[1]->button(), nullptr) << "a focused empty field has nothing to clear";
    qApp->setStyleSheet(QString());
}

} // namespace
