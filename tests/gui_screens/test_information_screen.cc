// The information screen: its form, the caption switch, wrapping without scroll bars, and the
// text starting at the top again each time the screen comes back.
#include "app_style_sheet_handler.h"
#include "information_screen.h"
#include "screen_initializers.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Runs an InformationScreen through its form, layout and show/hide behaviour. The fixture gives
// every test a fresh 400 by 300 screen, styled, filled with forty numbered paragraphs and already
// shown, so the tests can read laid-out sizes at once. They reach the inner widgets by object
// name, and the generated text is the same on each call, so it also serves as the expected value.
QString longText()
{
    QStringList paragraphs;
    for (int i = 1; i <= 40; ++i) {
        paragraphs << QStringLiteral("%1. The service is provided as it is, and every line of "
                                     "this paragraph is long enough to wrap at least once.")
                          .arg(i);
    }
    return paragraphs.join("\n\n");
}

class Information : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ScreenInitializers::clear();
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
        m_screen.resize(400, 300);
        m_screen.setText(longText());
        m_screen.show();
        // Lets pending layout and show events run; widths, heights and scroll ranges read earlier
        // could be stale.
        QApplication::processEvents();
    }
    // The style sheet belongs to the application, not the screen, so it would otherwise carry over
    // into later tests.
    void TearDown() override { qApp->setStyleSheet(QString()); }
    QScrollArea *area() { return m_screen.findChild<QScrollArea *>("scrArea"); }

    InformationScreen m_screen;
};

TEST_F(Information, FormAndCaption)
{
    EXPECT_EQ(m_screen.screenName(), "Information");
    QWidget *page = m_screen.variantForSize(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "InformationScreen");
    auto *caption = m_screen.findChild<QLabel *>("lblCaption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Privacy policy");
    m_screen.setCaption("Terms of use");
    EXPECT_EQ(caption->text(), "Terms of use");
    m_screen.setCaptionVisible(false);
    EXPECT_TRUE(caption->isHidden());
    m_screen.setCaptionVisible(true);
    EXPECT_FALSE(caption->isHidden());
    EXPECT_EQ(m_screen.findChild<QLabel *>("lblText")->text(), longText());
    xoq_test::saveScreenshot(&m_screen, "information_screen");
}

TEST_F(Information, LongTextWrapsAtTheAreaWidthWithoutScrollBars)
{
    QScrollArea *scroll = area();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    auto *text = m_screen.findChild<QLabel *>("lblText");
    EXPECT_TRUE(text->wordWrap());
    EXPECT_LE(text->width(), scroll->viewport()->width());
    // Shows that the text really overflows, so the hidden bars are not just the result of a short
    // text.
    EXPECT_GT(text->height(), scroll->viewport()->height());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

TEST_F(Information, ComesBackAtTheTopAfterBeingHidden)
{
    QScrollBar *bar = area()->verticalScrollBar();
    // Without a scroll range the bar would stay at its minimum and the last check would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    ASSERT_GT(bar->value(), 0);
    m_screen.hide();
    m_screen.show();
    // No events are processed after show(), so the return to the top must happen within the hide
    // and show calls.
    EXPECT_EQ(bar->value(), bar->minimum());
}

} // namespace
