// The text edit: its height rules, the Enter key it can take over, the placeholder label and
// the focus it publishes.
#include "custom_text_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include "../support/active_window.h"

namespace {

TEST(CustomTextEdit, HeightForDocument)
{
    // normal height, line height, most lines, document height -> height. The first two rows
    // are the worked example; the rest were checked by hand.
    const struct {
        int normal;
        double line;
        int lines;
        double document;
        int height;
    } cases[] = {
        {40, 20, 5, 60, 80},     // two lines more than one
        {40, 20, 5, 200, 120},   // capped at five lines
        {40, 20, 5, 20, 40},     // exactly one line
        {40, 20, 5, 10, 40},     // less than one line
        {40, 20, 5, 90, 120},    // the cap takes over from 101 pixels on
        {40, 20.5, 5, 61.7, 81}, // truncated
        {40, 20, 0, 60, 40},     // no lines allowed: one line, and no division by zero
        {40, 20, -3, 200, 40},   // likewise
        {40, 20, 1, 20, 40},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CustomTextEdit::heightForDocument(c.normal, c.line, c.lines, c.document),
                  c.height)
            << c.normal << " " << c.line << " " << c.lines << " " << c.document;
    }
}

TEST(CustomTextEdit, HeightForWrappedText)
{
    // normal height, line height, most lines, text width, room per line -> height (-1: none).
    const struct {
        int normal;
        double line;
        int lines;
        int textWidth;
        int width;
        int height;
    } cases[] = {
        {40, 20, 5, 250, 100, 80},   // three lines
        {40, 20, 5, 1000, 100, 120}, // ten lines, capped at five
        {40, 20, 5, 100, 100, 40},   // exactly one line
        {40, 20, 5, 0, 100, 40},     // an empty text still takes a line
        {40, 20, 5, 50, 0, -1},      // not laid out yet: no room to wrap in
        {40, 20, 5, 50, -3, -1},     {40, 20, 0, 250, 100, 40}, // no lines allowed: one line
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CustomTextEdit::heightForLines(c.normal, c.line, c.lines, c.textWidth, c.width),
                  c.height)
            << c.textWidth << " in " << c.width;
    }
}

TEST(CustomTextEdit, NormalHeightFromItsText)
{
    const struct {
        const char *text;
        int height;
    } cases[] = {{"40px", 40}, {"12", 12}, {"abc", 0}, {"", 0}, {"7px8px", 7}};
    CustomTextEdit edit;
    for (const auto &c : cases) {
        edit.setNormalHeight(c.text);
        EXPECT_EQ(edit.normalHeight(), c.height) << c.text;
    }
    // The sheet sets it in its own words.
    qApp->setStyleSheet("#sized { qproperty-normalHeight: \"32px\"; "
                        "qproperty-maximimLineCount: 4; qproperty-autoChangingSize: true; }");
    edit.setObjectName("sized");
    edit.ensurePolished();
    qApp->setStyleSheet(QString());
    EXPECT_EQ(edit.normalHeight(), 32);
    EXPECT_EQ(edit.maximimLineCount(), 4);
    EXPECT_TRUE(edit.autoChangingSize());
}

class ShownTextEdit : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_layout->addWidget(m_edit);
        m_layout->addWidget(m_other);
        m_window.resize(240, 300);
        ASSERT_TRUE(xoq_test::showActive(&m_window));
        m_other->setFocus(); // the window gave it to the edit, which came first
    }

    QWidget m_window;
    QVBoxLayout *m_layout = new QVBoxLayout(&m_window);
    CustomTextEdit *m_edit = new CustomTextEdit(&m_window);
    QLineEdit *m_other = new QLineEdit(&m_window);
};

TEST_F(ShownTextEdit, HeightGrowsWithTheTextUpToTheCap)
{
    m_edit->setNormalHeight("40px");
    m_edit->setMaximimLineCount(3);
    m_edit->setAutoChangingSize(true);
    m_edit->resize(200, 40); // a new width: the line height is measured on the empty document
    ASSERT_GT(m_edit->lineHeight(), 0);
    const double line = m_edit->lineHeight();
    m_edit->setFocus();
    QTest::keyClicks(m_edit, "a");
    EXPECT_EQ(m_edit->height(), 40);
    EXPECT_EQ(m_edit->minimumHeight(), m_edit->maximumHeight());
    QTest::keyClick(m_edit, Qt::Key_Return);
    QTest::keyClicks(m_edit, "b");
    // One line more: the edit grows by what the document grew beyond its first line.
    const double twoLines = m_edit->document()->size().height();
    EXPECT_GT(m_edit->maximumHeight(), 40);
    EXPECT_EQ(m_edit->maximumHeight(), int(40 + (twoLines - line)));
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(m_edit, Qt::Key_Return);
    }
    EXPECT_EQ(m_edit->maximumHeight(), int(2 * line + 40)) << "capped at three lines";
}

TEST_F(ShownTextEdit, NoLineCapAndNoWidthDoNotCrash)
{
    m_edit->setNormalHeight("40px");
    m_edit->setMaximimLineCount(0);
    m_edit->setAutoChangingSize(true);
    m_edit->setPlaceholderText("Describe the problem");
    m_edit->setFixedWidth(1); // narrower than one letter
    m_edit->setFocus();
    QTest::keyClick(m_edit, Qt::Key_Return);
    QTest::keyClicks(m_edit, "x");
    EXPECT_EQ(m_edit->maximumHeight(), 40);
    m_edit->clear();
    m_other->setFocus(); // the empty edit fits its placeholder text into no width
    EXPECT_EQ(m_edit->maximumHeight(), 40);
}

TEST_F(ShownTextEdit, EnterKeyWhenRedefined)
{
    QSignalSpy enter(m_edit, &CustomTextEdit::pressedEnter);
    m_edit->setFocus();
    QTest::keyClicks(m_edit, "ab");
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_EQ(m_edit->toPlainText(), "ab\n");
    EXPECT_EQ(enter.count(), 0);

    m_edit->setRedefineEnterButton(true);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QTest::keyClick(m_edit, Qt::Key_Enter);
    EXPECT_EQ(m_edit->toPlainText(), "ab\n");
    EXPECT_EQ(enter.count(), 2);

    // An input method committing a line break counts too; other text is typed.
    QInputMethodEvent commit;
    commit.setCommitString("\n");
    QApplication::sendEvent(m_edit, &commit);
    EXPECT_EQ(enter.count(), 3);
    QInputMethodEvent word;
    word.setCommitString("c");
    QApplication::sendEvent(m_edit, &word);
    EXPECT_EQ(m_edit->toPlainText(), "ab\nc");
}

TEST_F(ShownTextEdit, PlaceholderLabelAndFocus)
{
    m_edit->setPlaceholderText("Please describe the problem");
    m_edit->setUsingCustomPlaceholder(true);
    QLabel *label = m_edit->placeholderLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName(), "placeholder");
    EXPECT_EQ(label->text(), "Please describe the problem");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(m_edit->placeholderText().isEmpty());
    EXPECT_TRUE(label->isVisible());

    QSignalSpy focus(m_edit, &CustomTextEdit::focusChanged);
    m_edit->setFocus();
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(m_edit->property("active"), QVariant(true));
    m_other->setFocus();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(m_edit->property("active"), QVariant(false));
    m_edit->setFocus();
    QTest::keyClicks(m_edit, "text");
    m_other->setFocus();
    EXPECT_FALSE(label->isVisible()) << "a filled edit keeps its placeholder hidden";
    ASSERT_EQ(focus.count(), 4);
    EXPECT_EQ(focus.at(0).at(0), QVariant(true));
    EXPECT_EQ(focus.at(3).at(0), QVariant(false));

    // Switched off, the text goes back to Qt's own placeholder.
    m_edit->setUsingCustomPlaceholder(false);
    EXPECT_EQ(m_edit->placeholderLabel(), nullptr);
    EXPECT_EQ(m_edit->placeholderText(), "Please describe the problem");
    EXPECT_EQ(m_edit->layout(), nullptr);
}

TEST(CustomTextEdit, CharacterCountPublishedOnChange)
{
    CustomTextEdit edit;
    QSignalSpy count(&edit, &CustomTextEdit::numberCharacterChange);
    edit.setCharacterCount(0);
    edit.setCharacterCount(5);
    edit.setCharacterCount(5);
    edit.setCharacterCount(200);
    ASSERT_EQ(count.count(), 2);
    EXPECT_EQ(count.at(0).at(0), QVariant(5));
    EXPECT_EQ(count.at(1).at(0), QVariant(200));
}

} // namespace
