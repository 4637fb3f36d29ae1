// The line-height label: the line height it finds in the sheet under its object name, and that
// the paragraph it builds really spaces the lines as the sheet says.
#include "custom_line_height_label.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

const QString kSheet = "#BugReportResultScreen #lblStatusMessage { line-height: 130; }\n"
                       "#lblLoose { line-height: 200; }\n"
                       "#lblNoHeight { color: #3D3D3D; }";

class LineHeight : public ::testing::Test {
  protected:
    void SetUp() override { qApp->setStyleSheet(kSheet); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_F(LineHeight, FoundUnderTheObjectName)
{
    const struct {
        const char *name;
        const char *lineHeight;
    } cases[] = {
        {"lblStatusMessage", "130"},
        {"lblLoose", "200"},
        {"lblNoHeight", "100"}, // a block without the declaration
        {"lblAbsent", "100"},   // no block at all
    };
    for (const auto &c : cases) {
        CustomLineHeightLabel label;
        label.setObjectName(c.name);
        label.setText("Your report was sent");
        EXPECT_EQ(label.lineHeight(), c.lineHeight) << c.name;
        EXPECT_EQ(
            label.text(),
            QString("<p style = 'line-height:%1%;'> Your report was sent </p>").arg(c.lineHeight))
            << c.name;
        EXPECT_EQ(label.objectName(), c.name);
    }
}

TEST_F(LineHeight, DefaultIsKeptForGood)
{
    CustomLineHeightLabel label;
    label.setText("first");
    EXPECT_EQ(label.lineHeight(), "100");
    qApp->setStyleSheet("QLabel { line-height: 150; }");
    label.setText("second");
    EXPECT_EQ(label.lineHeight(), "100");
}

TEST_F(LineHeight, TallerLinesMakeATallerLabel)
{
    // Qt's rich text reads the paragraph's line height as a percentage.
    const QString text = "one<br>two<br>three<br>four";
    CustomLineHeightLabel normal;
    normal.setText(text);
    CustomLineHeightLabel loose;
    loose.setObjectName("lblLoose");
    loose.setText(text);
    EXPECT_GT(loose.sizeHint().height(), normal.sizeHint().height() * 3 / 2);
    // And the usual height is the font's: four lines, not four screens.
    EXPECT_LT(normal.sizeHint().height(), normal.fontMetrics().lineSpacing() * 6);
}

} // namespace
