// The resource tree is whole: every path the program's resource list names is there, the picture
// folders hold as many pictures as they should, and every picture decodes at the size its own
// file states (an SVG's width and height attributes, a PNG's header), the high-density PNGs at
// two and three times their base. The sizes are read from the files' bytes, not through Qt, so a
// renderer that draws at another size is caught.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cstdint>

namespace {

// Sizes come from two independent sides: contents, pngHeaderSize and svgStatedSize work on the raw
// bytes, while the two expect helpers let Qt decode the same path and compare. A file that cannot
// be opened gives an empty array, which the size readers turn into an empty QSize, so a missing
// picture shows up as a failed size check. filesIn feeds the loops; an empty folder would give no
// rounds at all, which is why fixed counts are checked as well. The tests only read and can run in
// any order.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Width and height of a PNG from its IHDR chunk (big-endian, right after the signature).
QSize pngHeaderSize(const QByteArray &bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // The 24 bytes are 8 of signature, 4 of chunk length, 4 of chunk type, then 4 each of width
    // and height. The length is tested first, so the reads below, up to byte 23, stay inside the
    // array.
    if (bytes.size() < 24 || !bytes.startsWith(signature) || bytes.mid(12, 4) != "IHDR") {
        return QSize();
    }
    auto be32 = [&](int at) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // Bytes 00 00 01 00 build up as 0, 0, 1, 256. Without the cast a byte of 0x80 or more
            // could be a negative char, and its sign bits would overwrite the bytes already
            // gathered.
            value = (value << 8) | static_cast<uint8_t>(bytes.at(at + i));
        }
        return static_cast<int>(value);
    };
    return QSize(be32(16), be32(20));
}

// The root element's width and height attributes of an SVG.
QSize svgStatedSize(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("svg")) {
            const auto attributes = xml.attributes();
            // A missing attribute, or one with a unit such as "24px", converts to 0, and the size
            // then counts as empty. Fractions are rounded, 52.5 to 53.
            return QSize(qRound(attributes.value("width").toDouble()),
                         qRound(attributes.value("height").toDouble()));
        }
    }
    // Reached when no svg element was found or the XML is broken; this QSize is invalid and so
    // also empty.
    return QSize();
}

// Lists one folder without going into its subfolders, so ":/pics" leaves out desktop and mobile.
// The names are sorted, which keeps the order of failures steady.
QStringList filesIn(const QString &folder, const QString &pattern)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({pattern}, QDir::Files, QDir::Name)) {
        paths.append(folder + "/" + name);
    }
    return paths;
}

void expectSvgDecodesAtItsSize(const QString &path)
{
    const QSize stated = svgStatedSize(contents(path));
    // ASSERT leaves only this helper, so the caller's loop goes on with the next picture.
    ASSERT_FALSE(stated.isEmpty()) << path.toStdString() << " states no size";
    QSvgRenderer renderer(path);
    EXPECT_TRUE(renderer.isValid()) << path.toStdString();
    EXPECT_EQ(renderer.defaultSize(), stated) << path.toStdString();
    // QImage loads through the image plugin, a second way in besides the renderer. A failed load
    // has size 0 by 0 and fails here too.
    EXPECT_EQ(QImage(path).size(), stated) << path.toStdString();
}

// Checks the header and the decoded image separately, so a wrong file can be told from a wrong
// decoder. A null image has size 0 by 0, and the reader's error is then printed with the path.
void expectPngDecodesAtItsSize(const QString &path, const QSize &expected)
{
    const QSize header = pngHeaderSize(contents(path));
    EXPECT_EQ(header, expected) << path.toStdString();
    QImageReader reader(path);
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), expected)
        << path.toStdString() << ": " << reader.errorString().toStdString();
}

} // namespace

TEST(ResourceTree, EveryNamedPathIsThere)
{
    QStringList paths{
        ":/main_desktop.css",   ":/main_mobile.css",           ":/data.xml",
        ":/terms_html.txt",     ":/privacy_html.txt",          ":/pics/YaltoVPN.png",
        ":/pics/YaltoVPN.icns", ":/pics/Logo_app_welcome.svg", ":/pics/Spin-1s-800px.gif"};
    for (const char *font : {"Blinker-Black",
                             "Blinker-Bold",
                             "Blinker-ExtraBold",
                             "Blinker-ExtraLight",
                             "Blinker-Light",
                             "Blinker-Regular",
                             "Blinker-SemiBold",
                             "Blinker-Thin",
                             "Roboto-Black",
                             "Roboto-Bold",
                             "Roboto-Light",
                             "Roboto-Medium",
                             "Roboto-Regular",
                             "Roboto-Thin",
                             "RobotoCondensed-Bold",
                             "RobotoCondensed-Light",
                             "RobotoCondensed-Regular",
                             "Ubuntu-Bold",
                             "Ubuntu-Light",
                             "Ubuntu-Medium",
                             "Ubuntu-Regular"}) {
        paths.append(QString(":/fonts/%1.ttf").arg(font));
    }
    for (const char *picture :
         {"btn_connecting", "btn_connecting_hover", "eye-hide", "eye-hide_hover", "eye-view",
          "eye-view_hover", "ic_login", "ic_logout"}) {
        paths.append(QString(":/pics/desktop/%1.svg").arg(picture));
    }
    for (const char *language :
         {"en", "fr_FR", "km_KH", "ko_KR", "ru_RU", "th_TH", "uk_UA", "zh"}) {
        paths.append(QString(":/translations/xoqChainVPNClient_%1.qm").arg(language));
    }
    for (const QString &path : paths) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    // The loops above prove that the named files exist; these counts, 21 fonts and 8 languages as
    // named, prove that the folders hold no others.
    EXPECT_EQ(filesIn(":/fonts", "*.ttf").size(), 21);
    EXPECT_EQ(filesIn(":/translations", "*.qm").size(), 8);
}

TEST(ResourceTree, PictureFoldersHoldTheirWholeSets)
{
    EXPECT_EQ(filesIn(":/pics/desktop", "*.svg").size(), 27);
    EXPECT_EQ(filesIn(":/pics/mobile", "*.svg").size(), 33);
    QStringList icons = filesIn(":/pics", "*.png");
    // The application picture has no high-density versions and is left out, so the rest is 15
    // icons in three densities, 45 files.
    icons.removeAll(":/pics/YaltoVPN.png");
    EXPECT_EQ(icons.size(), 45);
}

TEST(ResourceTree, EverySvgDecodesAtItsStatedSize)
{
    QStringList svgs = filesIn(":/pics/desktop", "*.svg") + filesIn(":/pics/mobile", "*.svg");
    // The welcome logo lies directly in ":/pics", outside the two folders listed above.
    svgs.append(":/pics/Logo_app_welcome.svg");
    for (const QString &path : svgs) {
        expectSvgDecodesAtItsSize(path);
    }
}

// The small-screen pictures are the desktop drawings half as large again.
TEST(ResourceTree, MobilePicturesAreTheDesktopOnesLarger)
{
    // Goes from desktop to mobile only: the mobile folder holds 33 pictures against 27, so some
    // have no desktop drawing to compare with.
    for (const QString &desktop : filesIn(":/pics/desktop", "*.svg")) {
        const QString mobile = QString(desktop).replace("/desktop/", "/mobile/");
        ASSERT_TRUE(QFile::exists(mobile)) << mobile.toStdString();
        // Multiplying a QSize rounds each side to a whole number: 24 becomes 36, and 25 becomes
        // 37.5 and then 38.
        EXPECT_EQ(svgStatedSize(contents(mobile)), svgStatedSize(contents(desktop)) * 1.5)
            << mobile.toStdString();
    }
}

TEST(ResourceTree, PngIconsComeInThreeDensitiesAtTheirSizes)
{
    const QRegularExpression highDensity("@[23]x\\.png$");
    int bases = 0;
    for (const QString &path : filesIn(":/pics", "*.png")) {
        if (highDensity.match(path).hasMatch() || path.endsWith("/YaltoVPN.png")) {
            continue;
        }
        ++bases;
        const QSize base = pngHeaderSize(contents(path));
        ASSERT_FALSE(base.isEmpty()) << path.toStdString();
        // The expected size was read from this same header, so for the base only the decoded size
        // is really tested.
        expectPngDecodesAtItsSize(path, base);
        for (int density : {2, 3}) {
            QString dense = path;
            dense.replace(QRegularExpression("\\.png$"), QString("@%1x.png").arg(density));
            expectPngDecodesAtItsSize(dense, base * density);
        }
    }
    // Guards against a listing or filter that leaves the loop with too few icons to check.
    EXPECT_EQ(bases, 15);
    expectPngDecodesAtItsSize(":/pics/YaltoVPN.png", QSize(256, 256));
}

TEST(ResourceTree, IcnsIconHoldsEverySize)
{
    QImageReader reader(":/pics/YaltoVPN.icns");
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString()
                                  << " (the ICNS reader comes with qt5-image-formats-plugins)";
    QSet<int> sides;
    for (int i = 0; i < reader.imageCount(); ++i) {
        // One ICNS file holds several images, so the reader must be moved to each before reading
        // it.
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << i << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.width(), image.height());
        // A set, so two images of the same side count once; sides beyond the five required below
        // are allowed.
        sides.insert(image.width());
    }
    for (int side : {16, 32, 128, 256, 512}) {
        EXPECT_TRUE(sides.contains(side)) << side;
    }
}
