// Everything the program loads from its resources is there and usable: the fonts register, every
// flag of the country table and every picture load, the spinner animates, the sheet parses and
// holds the blocks that code reads. The screenshot test renders a sample form with the sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app_style_sheet_handler.h"
#include "screenshot.h"

namespace {

QStringList lines(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Captures Qt's warnings while a test runs, so a sheet Qt cannot parse fails the test.
QStringList g_warnings;
void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        g_warnings.append(message);
    }
}

TEST(Resources, EveryFontTheStartUpRegistersLoads)
{
    const char *const fonts[] = {
        "Blinker-Black",        "Blinker-Bold",          "Blinker-ExtraBold",
        "Blinker-ExtraLight",   "Blinker-Light",         "Blinker-Regular",
        "Blinker-SemiBold",     "Blinker-Thin",          "Roboto-Bold",
        "Roboto-Light",         "Roboto-Medium",         "Roboto-Regular",
        "Roboto-Thin",          "Ubuntu-Bold",           "Ubuntu-Light",
        "Ubuntu-Medium",        "Ubuntu-Regular",        "Roboto-Black",
        "RobotoCondensed-Bold", "RobotoCondensed-Light", "RobotoCondensed-Regular"};
    for (const char *font : fonts) {
        const QString path = QString(":/fonts/%1.ttf").arg(font);
        const int id = QFontDatabase::addApplicationFont(path);
        EXPECT_NE(id, -1) << font;
        EXPECT_FALSE(QFontDatabase::applicationFontFamilies(id).isEmpty()) << font;
    }
    // The family the sheet names is among those registered.
    EXPECT_TRUE(QFontDatabase().families().contains("Lato"));
}

TEST(Resources, EveryCountryCodeHasAFlag)
{
    const QStringList codes = lines(QString(XOQ_SOURCE_DIR) + "/resources/flags/codes.txt");
    ASSERT_EQ(codes.size(), 209);
    for (const QString &code : codes) {
        // The client core builds the path with a doubled slash; the resource system reads it.
        const QImage image("://country/" + code + ".png");
        EXPECT_FALSE(image.isNull()) << code.toStdString();
        EXPECT_EQ(image.size(), QSize(48, 36)) << code.toStdString();
    }
    QDir country(":/country");
    EXPECT_EQ(country.entryList(QDir::Files).size(), 209);
    // The flag the package lacks is the project's drawing: red, white and blue, not blank.
    const QImage an(":/country/AN.png");
    EXPECT_EQ(QColor(an.pixel(24, 3)).red(), 0xcf);
    EXPECT_EQ(QColor(an.pixel(2, 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(an.pixel(2, 18)).blue(), 0x87);
}

TEST(Resources, EveryPictureLoads)
{
    int pictures = 0;
    for (QDirIterator it(":/pics", QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (!it.fileInfo().isFile()) {
            continue;
        }
        QImageReader reader(path);
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull())
            << path.toStdString() << ": " << reader.errorString().toStdString();
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
    EXPECT_FALSE(QImage(":/pics/YaltoVPN.png").isNull());
}

TEST(Resources, EveryPictureTheSheetNamesExists)
{
    for (const char *name : {":/main_desktop.css", ":/main_mobile.css"}) {
        const QString sheet = lines(name).join('\n');
        const QRegularExpression url(R"(url\(([^)]*)\))");
        int urls = 0;
        for (auto it = url.globalMatch(sheet); it.hasNext(); ++urls) {
            const QString path = it.next().captured(1);
            EXPECT_FALSE(QImage(path).isNull()) << name << ": " << path.toStdString();
        }
        EXPECT_GT(urls, 0) << name;
    }
}

TEST(Resources, SpinnerAnimatesAtTheOddPathTheLoadingScreenUses)
{
    EXPECT_TRUE(QMovie(":pics/Spin-1s-800px.gif").isValid());
    QImageReader reader(":pics/Spin-1s-800px.gif");
    ASSERT_TRUE(reader.supportsAnimation());
    EXPECT_EQ(reader.imageCount(), 20);
    // One turn a second: 20 frames of 50 ms, and each frame moves the bright dot on.
    QImage previous;
    for (int frame = 0; frame < 20; ++frame) {
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "frame " << frame;
        EXPECT_EQ(reader.nextImageDelay(), 50) << "frame " << frame;
        EXPECT_NE(image, previous) << "frame " << frame;
        previous = image;
    }
}

TEST(Resources, TextsAndDataAreThere)
{
    for (const char *path : {":/terms_html.txt", ":/privacy_html.txt"}) {
        const QString text = lines(path).join('\n');
        EXPECT_TRUE(text.contains("SAMPLE TEXT")) << path;
    }
    QFile data(":/data.xml");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(&data));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "data");
    EXPECT_EQ(root.firstChildElement("title").text(), "YaltoVPN");
    EXPECT_FALSE(root.firstChildElement("url_site").text().isEmpty());
}

// Both sheets: the small-screen one keeps the blocks code reads, for a program that loads it.
class SheetBlocks : public ::testing::TestWithParam<const char *> {};

TEST_P(SheetBlocks, SheetParsesAndHoldsTheBlocksCodeReads)
{
    const QString sheet = AppStyleSheetHandler::readStyleSheet(GetParam());
    EXPECT_FALSE(sheet.contains(QRegularExpression(R"(\dpt)"))) << "a point size was left";
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    qApp->setStyleSheet(sheet);
    QWidget probe; // Qt parses the application sheet when it first styles a widget
    probe.ensurePolished();

    struct Read {
        const char *name;
        const char *property;
        const char *declaration;
        const char *value;
    };
    const Read reads[] = {
        {"#graphicsLines", "active", "horizontalLines", "13"},
        {"#graphicsLines", "active", "verticalLines", "8"},
        {"#shGrid", "active", "color", "#ECECEC"},
        // One pixel wide: a thinner pen leaves the light grid all but invisible.
        {"#shGrid", "active", "depth", "1"},
        {"#shChartDownload", "active", "color", "#5FACFA"},
        {"#shChartDownload", "active", "depth", "1"},
        {"#shChartDownload", "active", "background-color", "rgba(0,181,43,0.00)"},
        {"#shChartUpload", "active", "color", "#6054DB"},
        {"#shChartUpload", "active", "depth", "1"},
        {"#shChartUpload", "active", "background-color", "rgba(3,167,198,0.00)"},
        {"#lblStatusMessage", "", "line-height", "130"},
    };
    for (const Read &r : reads) {
        const QString block = AppStyleSheetHandler::getStyleSheetBlock(r.name, r.property);
        EXPECT_EQ(AppStyleSheetHandler::getStyleSheetProperty(block, r.declaration).toStdString(),
                  r.value)
            << r.name << " " << r.declaration;
    }
    qInstallMessageHandler(previous);
    for (const QString &w : g_warnings) {
        // The lookups above may only warn about nothing; Qt itself must not complain.
        EXPECT_FALSE(w.contains("parse", Qt::CaseInsensitive)) << w.toStdString();
    }
    // No shadow or floating-label blocks: those widgets keep their defaults.
    EXPECT_FALSE(sheet.contains("::shadow"));
    EXPECT_FALSE(sheet.contains("::label"));
    qApp->setStyleSheet(QString());
}

INSTANTIATE_TEST_SUITE_P(Resources, SheetBlocks,
                         ::testing::Values(":/main_desktop.css", ":/main_mobile.css"));

// A sample form styled by the sheet, saved for a look: under xvfb-run it shows real fonts at a
// known density; offscreen it still checks that the styled widgets render.
TEST(Resources, ScreenshotOfASampleForm)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    QWidget screen;
    screen.setObjectName("SignInScreen");
    auto *layout = new QVBoxLayout(&screen);
    auto *logo = new QLabel(&screen);
    logo->setObjectName("lblLogoTopPanel");
    auto *caption = new QLabel("Sign in", &screen);
    caption->setObjectName("lblCaption");
    auto *email = new QLineEdit(&screen);
    email->setPlaceholderText("Email");
    auto *wrong = new QLineEdit("someone@example", &screen);
    wrong->setProperty("wrong", true);
    auto *remember = new QCheckBox("Remember me", &screen);
    remember->setChecked(true);
    auto *status = new QLabel("Wrong e-mail or password", &screen);
    status->setObjectName("lblStatusMessage");
    status->setProperty("wrong", true);
    auto *button = new QPushButton("Sign in", &screen);
    button->setObjectName("btnSignIn");
    auto *version = new QLabel("Version 6.2-0", &screen);
    version->setObjectName("lblVersion");
    for (QWidget *w : std::initializer_list<QWidget *>{logo, caption, email, wrong, remember,
                                                       status, button, version}) {
        layout->addWidget(w);
    }
    screen.resize(320, 360);
    const QImage shot = xoq_test::saveScreenshot(&screen, "resources_sample_form");
    ASSERT_FALSE(shot.isNull()) << xoq_test::screenshotPath("resources_sample_form").toStdString();
    // The sheet reached the widgets: the button wears the main gradient, the status its colour.
    const QPoint buttonLeft = button->geometry().center() - QPoint(button->width() / 2 - 4, 0);
    const QColor left(shot.pixel(buttonLeft));
    EXPECT_NEAR(left.red(), 0x6F, 3);
    EXPECT_NEAR(left.green(), 0x33, 3);
    EXPECT_NEAR(left.blue(), 0xE8, 3);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor("#C24400"));
    qApp->setStyleSheet(QString());
}

} // namespace
