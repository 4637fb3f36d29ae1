// The floating label: the sizes and colours it reads from the sheet, the states its machine
// moves through with the focus and the text, and the 200 ms animations between them.
#include "animated_line_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QState>
#include <QStateMachine>
#include <QTest>
#include <QVBoxLayout>

#include "../support/active_window.h"
#include "hang_bound.h"

namespace {

// Moves the keyboard focus and the text of a line edit with a floating label, and watches what the
// label does. The fixture installs this sheet, names the edit and lays it out under a plain field;
// a test then shows the window, which must be active for focus moves to count, and waits in
// settles() until size, colour and place agree. The plain block gives the lowered size, 16, and
// the ::label block the raised size, 11, with the unfocused colour. The tests outside the fixture
// never show their edit.
const QString kSheet = "#edtName { font-size: 16px; }\n"
                       "#edtName::label { color: #9B9BAE; font-size: 11px; }\n"
                       "#edtName::label:focus { color: #6F33E8; }";

class FloatingLabel : public ::testing::Test {
  protected:
    void SetUp() override
    {
        qApp->setStyleSheet(kSheet);
        // The name comes after the sheet because the selectors are built on it; m_edit itself was
        // constructed before SetUp() ran, when this sheet was not yet set.
        m_edit->setObjectName("edtName");
        m_edit->setMinimumHeight(44);
        m_layout->addWidget(m_other);
        m_layout->addWidget(m_edit);
    }
    void TearDown() override { qApp->setStyleSheet(QString()); }

    void showWindow()
    {
        m_window.resize(240, 120);
        // A failed assertion leaves only this helper, so the calling test still goes on.
        ASSERT_TRUE(xoq_test::showActive(&m_window));
        // With the focus elsewhere, a later m_edit->setFocus() is a real change.
        m_other->setFocus();
    }

    ::testing::AssertionResult settles(int fontSize, const QColor &color, const QPoint &pos)
    {
        // All three values must hold in the same poll, because each has an animation of its own.
        if (waitUntil([&] {
                return m_edit->labelFontSize() == fontSize && m_edit->labelColor() == color &&
                       m_edit->label()->pos() == pos;
            })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "size " << m_edit->labelFontSize() << " colour "
                                             << m_edit->labelColor().name().toStdString() << " at "
                                             << m_edit->label()->x() << "," << m_edit->label()->y();
    }

    // Puts the label's lower edge on the edit's lower edge: an edit 44 high with a label 20 high
    // gives y = 24. Passed to settles(), it is worked out once, before the wait.
    QPoint lowered() const { return QPoint(0, m_edit->height() - m_edit->label()->height()); }

    // Declared first because the members below take it as parent while they are built; it also
    // deletes them.
    QWidget m_window;
    QVBoxLayout *m_layout = new QVBoxLayout(&m_window);
    QLineEdit *m_other = new QLineEdit(&m_window);
    AnimatedLineEdit *m_edit = new AnimatedLineEdit(&m_window);
};

TEST_F(FloatingLabel, RisesOnFocusAndFallsWhenLeftEmpty)
{
    EXPECT_EQ(m_edit->label()->objectName(), "label");
    EXPECT_EQ(m_edit->label()->text(), "text");
    m_edit->setLabelText("Name");
    showWindow();
    // Two pairs of states are active side by side: raised or lowered for size and place, focused
    // or unfocused for colour.
    EXPECT_TRUE(m_edit->loweredState()->active());
    EXPECT_TRUE(m_edit->unfocusedState()->active());

    // The spies start after the window is shown, so focus moves made by showing it are not
    // counted.
    QSignalSpy in(m_edit, &AnimatedLineEdit::focusIn);
    QSignalSpy empty(m_edit, &AnimatedLineEdit::focusOutEmpty);
    QSignalSpy filled(m_edit, &AnimatedLineEdit::focusOutFilled);
    m_edit->setFocus();
    // No wait is needed: the state has changed when setFocus() returns, and only the look takes
    // time.
    EXPECT_TRUE(m_edit->raisedState()->active());
    EXPECT_TRUE(m_edit->focusedState()->active());
    EXPECT_TRUE(settles(11, QColor("#6F33E8"), QPoint(0, 0)));
    m_other->setFocus();
    EXPECT_TRUE(m_edit->loweredState()->active());
    EXPECT_TRUE(settles(16, QColor("#9B9BAE"), lowered()));
    EXPECT_EQ(m_edit->label()->styleSheet(), "color:#9b9bae");
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(empty.count(), 1);
    EXPECT_EQ(filled.count(), 0);
}

TEST_F(FloatingLabel, FilledFieldKeepsItsLabelRaised)
{
    showWindow();
    QSignalSpy filled(m_edit, &AnimatedLineEdit::focusOutFilled);
    m_edit->setFocus();
    QTest::keyClicks(m_edit, "Ann");
    m_other->setFocus();
    EXPECT_EQ(filled.count(), 1);
    EXPECT_TRUE(m_edit->raisedState()->active());
    EXPECT_TRUE(m_edit->unfocusedState()->active());
    // Raised size and place go with the unfocused colour here: the text holds the label up, but
    // does not colour it.
    EXPECT_TRUE(settles(11, QColor("#9B9BAE"), QPoint(0, 0)));
}

TEST_F(FloatingLabel, EachShowStartsFromTheText)
{
    m_edit->setText("Ann");
    showWindow();
    QStateMachine *machine = m_edit->raisedState()->machine();
    EXPECT_TRUE(m_edit->raisedState()->active());
    m_edit->hide();
    // hide() does not stop the machine at once, so the first half waits for the stop before
    // showing again.
    ASSERT_TRUE(waitUntil([&] { return !machine->isRunning(); }));
    m_edit->clear();
    m_edit->show();
    EXPECT_TRUE(waitUntil([&] { return m_edit->loweredState()->active(); }));

    // Hidden and shown again before the machine has stopped: it runs again, from the text.
    m_edit->setText("Bo");
    m_edit->hide();
    m_edit->show();
    // The event loop has not run since hide(), so the pending stop is still ahead of this spy.
    QSignalSpy stopped(machine, &QStateMachine::stopped);
    ASSERT_TRUE(stopped.wait(hangBoundMs()));
    EXPECT_TRUE(waitUntil([&] { return m_edit->raisedState()->active(); }));
    EXPECT_TRUE(machine->isRunning());
}

TEST_F(FloatingLabel, AnimationsTakeTwoHundredMilliseconds)
{
    const QList<QPropertyAnimation *> animations = m_edit->findChildren<QPropertyAnimation *>();
    QStringList properties;
    for (QPropertyAnimation *animation : animations) {
        properties << animation->propertyName();
        EXPECT_EQ(animation->duration(), 200);
        EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutCirc);
    }
    // Sorted so that the order in which the animations were created does not matter.
    properties.sort();
    EXPECT_EQ(properties, QStringList({"labelColor", "labelFontSize", "pos"}));
}

TEST(AnimatedLineEdit, SetsTheLabelsLookThroughStyleSheets)
{
    AnimatedLineEdit edit;
    edit.setLabelFontSize(13);
    EXPECT_EQ(edit.labelFontSize(), 13);
    // The size goes into the edit's own sheet under #label and the colour into the label's sheet,
    // so setting one does not overwrite the other.
    EXPECT_EQ(edit.styleSheet(), "#label{font-size:13px}");
    edit.setLabelColor(QColor(255, 0, 0));
    EXPECT_EQ(edit.labelColor(), QColor(255, 0, 0));
    EXPECT_EQ(edit.label()->styleSheet(), "color:#ff0000");
    EXPECT_EQ(edit.alignment() & Qt::AlignVertical_Mask, Qt::AlignBottom);
    EXPECT_EQ(edit.label()->alignment(), Qt::AlignTop);
}

// Global because a Qt message handler is a plain function and cannot capture a local list.
QStringList g_messages;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

TEST(AnimatedLineEdit, MissingFontSizeIsReported)
{
    // Of the two blocks that hold sizes in kSheet, the ::label one is here with 0px and the plain
    // one is left out.
    qApp->setStyleSheet("#edtBare::label { color: #9B9BAE; font-size: 0px; }");
    g_messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(collect);
    AnimatedLineEdit edit;
    edit.setObjectName("edtBare");
    qInstallMessageHandler(previous);
    qApp->setStyleSheet(QString());
    // A size of 0 and a missing block both say so; neither assigns a size.
    EXPECT_EQ(g_messages.count("font-size of AnimatedLineEdit is not found or incorrect"), 2)
        << g_messages.join('\n').toStdString();
}

} // namespace
