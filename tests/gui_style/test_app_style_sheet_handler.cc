// The style-sheet handler: point sizes to pixels (values worked by hand in single precision),
// block and declaration lookups over a small sheet, and the failures of loading a sheet.
#include "app_style_sheet_handler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include "ui_scaling.h"

namespace {

struct ScaleCase {
    float dpi;
    const char *in;
    const char *out;
};

TEST(StyleSheetScaling, PointSizesBecomeWholePixels)
{
    const ScaleCase cases[] = {
        {96, "font-size: 12pt;", "font-size: 9px;"},
        {96, "border: 0.5pt solid;", "border: 1px solid;"}, // never 0 for a positive size
        {96, "margin: 0pt;", "margin: 0px;"},
        {96, "width: 10pt+;", "width: 8px;"},
        {96, "width: 10pt-;", "width: 7px;"},
        {96, "sceneWidth: 385pt;", "sceneWidth: 293px;"},
        {120, "a: 12pt; b: 10pt+; c: 10pt-; d: 385pt;", "a: 11px; b: 10px; c: 9px; d: 367px;"},
        {144, "a: 12pt; b: 0.5pt; c: 1.5pt; d: 385pt;", "a: 14px; b: 1px; c: 2px; d: 440px;"},
        // Replacements shorter and longer than the match shift the later ones correctly.
        {144, "1pt 2pt 3pt 100pt x", "1px 2px 3px 114px x"},
        // A minus sign stays where it is; only the digits and dots are read.
        {96, "margin-top: -12pt;", "margin-top: -9px;"},
        // Purely textual: a size in a comment is converted too.
        {96, "/* 12pt */", "/* 9px */"},
        // No digit before "pt": nothing to convert.
        {96, "script opt pt", "script opt pt"},
        {96, "", ""},
    };
    for (const ScaleCase &c : cases) {
        EXPECT_EQ(AppStyleSheetHandler::scaleStyleSheet(c.in, c.dpi).toStdString(), c.out)
            << c.in << " at " << c.dpi;
    }
}

// Only the sizes of fonts are raised, and only those below the least size; other lengths and
// larger text stay as scaling wrote them.
TEST(StyleSheetScaling, LegibleTextRaisesOnlySmallFontSizes)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"font-size: 8px;", "font-size: 11px;"},
        {"font: 400 9px \"Lato\";", "font: 400 11px \"Lato\";"},
        {"font: bold 16px \"Lato\";", "font: bold 16px \"Lato\";"},
        {"font-size: 11px; margin: 4px; min-height: 9px;",
         "font-size: 11px; margin: 4px; min-height: 9px;"},
        {"#a { font: 500 7px; } #b { border: 1px solid; font-family: \"Lato\"; }",
         "#a { font: 500 11px; } #b { border: 1px solid; font-family: \"Lato\"; }"},
        // The weight is no size, and a length after the declaration is none of its business.
        {"font: 600 10px; padding: 2px;", "font: 600 11px; padding: 2px;"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AppStyleSheetHandler::legibleText(c.in, 11).toStdString(), c.out) << c.in;
    }
    EXPECT_EQ(AppStyleSheetHandler::legibleText("font: 400 4px;", 6), "font: 400 6px;");
}

TEST(StyleSheetScaling, ReadsAndScalesAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("sheet.css"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Everything after a NUL is not part of the sheet.
    file.write(QByteArray("#a { margin: 0pt; color: #ECECEC; }\0#b { x: 1pt; }", 49));
    file.close();
    EXPECT_EQ(AppStyleSheetHandler::readStyleSheet(file.fileName()),
              "#a { margin: 0px; color: #ECECEC; }");
}

TEST(StyleSheetScaling, LoadFailuresThrowTheMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("missing.css");
    try {
        AppStyleSheetHandler::readStyleSheet(missing);
        FAIL() << "a missing sheet was read";
    } catch (const QString &message) {
        EXPECT_EQ(message, "File " + missing + " not exists");
    }
    // A folder exists but cannot be read as a file.
    try {
        AppStyleSheetHandler::readStyleSheet(dir.path());
        FAIL() << "a folder was read as a sheet";
    } catch (const QString &message) {
        EXPECT_TRUE(message.startsWith("Can't load style sheet. ")) << message.toStdString();
    }
}

const char *const kSheet = R"(
#SignInScreen #lblStatusMessage { color: #111111; }
#MainScreen #shGrid [active]{
    color: #ECECEC;
    depth: 0.1;
}
#Other #shGrid [active] { color: #222222; }
#MainScreen #shChartDownload [active] { color: #5FACFA; depth: 1; depth: 2;
    background-color: rgba(0, 181, 43, 0.00); image: url(:/pics/x.svg); bare; }
#card::shadow { color: rgba(16, 0, 67, 100); blur: 2.5px; x: 3; y: 4; }
#card :: shadow:hover { color: #000000; }
#card2::shadow :hover { color: #000000; }
#BugReportResultScreen #lblStatusMessage { line-height: 130; }
#last { a: b; }
)";

struct BlockCase {
    const char *name;
    const char *property;
    const char *subControl;
    const char *state;
    const char *block;
};

class StyleSheetLookup : public ::testing::Test {
  protected:
    void SetUp() override { qApp->setStyleSheet(kSheet); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_F(StyleSheetLookup, FindsTheLastMatchingBlockWithoutWhiteSpace)
{
    const BlockCase cases[] = {
        // The outer selector is ignored and the last block wins.
        {"#shGrid", "active", "", "", "color:#222222;"},
        {"#MainScreen #shGrid", "active", "", "", "color:#ECECEC;depth:0.1;"},
        // The bracket part stands between the name and the brace.
        {"#shGrid", "", "", "", ""},
        {"#lblStatusMessage", "", "", "", "line-height:130;"},
        {"#card", "", "shadow", "", "color:rgba(16,0,67,100);blur:2.5px;x:3;y:4;"},
        // White space may stand around "::", but not before the state's colon.
        {"#card", "", "shadow", "hover", "color:#000000;"},
        {"#card2", "", "shadow", "hover", ""},
        {"#nothing", "", "shadow", "", ""},
        // An empty selector matches the last block of the sheet.
        {"", "", "", "", "a:b;"},
        // The name is a pattern fragment: a group of alternatives works.
        {"(?:#nothing|#card)", "", "shadow", "", "color:rgba(16,0,67,100);blur:2.5px;x:3;y:4;"},
    };
    for (const BlockCase &c : cases) {
        EXPECT_EQ(
            AppStyleSheetHandler::getStyleSheetBlock(c.name, c.property, c.subControl, c.state)
                .toStdString(),
            c.block)
            << c.name << " [" << c.property << "] ::" << c.subControl << " :" << c.state;
    }
}

TEST_F(StyleSheetLookup, ReadsTheFirstDeclarationOfAName)
{
    const QString block = AppStyleSheetHandler::getStyleSheetBlock("#shChartDownload", "active");
    const std::pair<const char *, const char *> cases[] = {
        {"color", "#5FACFA"},
        {"depth", "1"}, // the first of two
        {"background-color", "rgba(0,181,43,0.00)"},
        {"image", "url("}, // a value is cut at its own colon
        {"bare", ""},      // a name without a value is no declaration
        {"missing", ""},
        {"Color", ""}, // names are case-sensitive
    };
    for (const auto &[name, value] : cases) {
        EXPECT_EQ(AppStyleSheetHandler::getStyleSheetProperty(block, name).toStdString(), value)
            << name;
    }
}

TEST_F(StyleSheetLookup, SetsAWidgetsOwnSheetFromItsBlock)
{
    QLabel label;
    label.setObjectName("#card"); // the object name is used as it stands, without adding "#"
    EXPECT_TRUE(AppStyleSheetHandler::setWidgetStyleSheet(&label, "", "shadow"));
    EXPECT_EQ(label.styleSheet(), "color:rgba(16,0,67,100);blur:2.5px;x:3;y:4;");
    label.setObjectName("#nothing");
    EXPECT_FALSE(AppStyleSheetHandler::setWidgetStyleSheet(&label, "", "shadow"));
    EXPECT_FALSE(AppStyleSheetHandler::setWidgetStyleSheet(nullptr));
}

TEST(UiScaling, PointsToPixelsFollowsTheDensity)
{
    const std::tuple<float, float, float> cases[] = {
        {10, 96, 7.62f}, {10, 144, 11.43f}, {10, 126, 10.0f}, {0, 96, 0}};
    for (const auto &[value, dpi, pixels] : cases) {
        EXPECT_NEAR(UiScaling::pointsToPixels(value, dpi), pixels, 0.01f) << value << "@" << dpi;
    }
}

TEST(UiScaling, DensityFromThePhysicalSizeWithItsFallback)
{
    struct Case {
        QSize pixels;
        QSizeF mm;
        float dpi;
    };
    const Case cases[] = {
        {{1280, 1024}, {338.667, 270.933}, 96.0f}, // what "-dpi 96" gives an X server
        {{1920, 1080}, {508, 285.75}, 96.0f},
        {{1920, 1080}, {0, 0}, 72.0f},   // no size reported: the fallback
        {{1920, 1080}, {20, 10}, 72.0f}, // far above 350 dpi
        {{100, 100}, {100, 100}, 72.0f}, // below 50 dpi
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(UiScaling::dpiFromPhysicalSize(c.pixels, c.mm, 72.0f), c.dpi, 0.01f)
            << c.pixels.width() << "x" << c.pixels.height() << " on " << c.mm.width() << "mm";
    }
}

} // namespace
