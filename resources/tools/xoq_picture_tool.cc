// Build-time tool that makes the pictures the resources need from sources on the build machine:
// the country flags, scaled down from the Debian flag package (with the flags it lacks drawn by
// the project as SVG), PNG renderings of the project's own SVG pictures, and variants of those
// pictures (another colour for a hover state, a larger size for the small-screen sheet).
//
//   xoq_picture_tool flags <codes file> <flag folder> <svg folder> <out folder> <width> <height>
//   xoq_picture_tool render <svg file> <out png> <width> <height>
//   xoq_picture_tool svg <svg file> <out svg> <scale> [<colour> <new colour>]...
//   xoq_picture_tool icons <out folder> <svg file>...   (<name>.png, @2x and @3x at their size)
//   xoq_picture_tool icns <svg file> <out icns>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

QImage renderSvg(const QString &path, const QSize &size)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return QImage();
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// One flag: the package's PNG (lower-case name) when it has one, else the project's SVG.
QImage flagPicture(const QString &code, const QString &flagFolder, const QString &svgFolder,
                   const QSize &size)
{
    const QString png = flagFolder + "/" + code.toLower() + ".png";
    if (QFile::exists(png)) {
        QImage image(png);
        return image.isNull() ? image
                              : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return renderSvg(svgFolder + "/" + code + ".svg", size);
}

int makeFlags(const QStringList &args)
{
    QFile codes(args.at(0));
    if (!codes.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(0)));
        return 1;
    }
    const QSize size(args.at(4).toInt(), args.at(5).toInt());
    QTextStream in(&codes);
    int made = 0;
    while (!in.atEnd()) {
        const QString code = in.readLine().trimmed();
        if (code.isEmpty()) {
            continue;
        }
        const QImage image = flagPicture(code, args.at(1), args.at(2), size);
        const QString out = args.at(3) + "/" + code + ".png";
        if (image.isNull() || !image.save(out, "PNG")) {
            std::fprintf(stderr, "no flag picture for %s\n", qPrintable(code));
            return 1;
        }
        ++made;
    }
    return made > 0 ? 0 : 1;
}

int renderOne(const QStringList &args)
{
    const QImage image = renderSvg(args.at(0), QSize(args.at(2).toInt(), args.at(3).toInt()));
    if (image.isNull() || !image.save(args.at(1), "PNG")) {
        std::fprintf(stderr, "cannot render %s\n", qPrintable(args.at(0)));
        return 1;
    }
    return 0;
}

// The drawing's text with each colour pair swapped and the root's width and height scaled; the
// view box stays, so the drawing itself is untouched.
QByteArray svgVariant(QString text, double scale, const QStringList &colours)
{
    for (int i = 0; i + 1 < colours.size(); i += 2) {
        text.replace(colours.at(i), colours.at(i + 1), Qt::CaseInsensitive);
    }
    const QRegularExpressionMatch root = QRegularExpression("<svg\\b[^>]*>").match(text);
    if (!root.hasMatch()) {
        return QByteArray();
    }
    QString tag = root.captured(0);
    for (const char *attribute : {"width", "height"}) {
        const QRegularExpression length(QString(R"re(\s%1="([0-9.]+)")re").arg(attribute));
        const QRegularExpressionMatch match = length.match(tag);
        if (match.hasMatch()) {
            const double scaled = match.captured(1).toDouble() * scale;
            tag.replace(match.capturedStart(1), match.capturedLength(1), QString::number(scaled));
        }
    }
    text.replace(root.capturedStart(0), root.capturedLength(0), tag);
    return text.toUtf8();
}

int makeSvgVariant(const QStringList &args)
{
    QFile in(args.at(0));
    bool scaleOk = false;
    const double scale = args.at(2).toDouble(&scaleOk);
    if (!scaleOk || scale <= 0 || !in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(0)));
        return 1;
    }
    const QByteArray variant = svgVariant(QString::fromUtf8(in.readAll()), scale, args.mid(3));
    QFile out(args.at(1));
    if (!QSvgRenderer(variant).isValid() || !out.open(QIODevice::WriteOnly) ||
        out.write(variant) != variant.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}

// Each drawing at its own size and at two and three times it, named as Qt's high-density
// look-up expects.
int makeIcons(const QStringList &args)
{
    for (const QString &svg : args.mid(1)) {
        const QSize size = QSvgRenderer(svg).defaultSize();
        const QString stem = args.at(0) + "/" + QFileInfo(svg).completeBaseName();
        for (int density = 1; density <= 3; ++density) {
            const QString out = stem + (density == 1 ? "" : QString("@%1x").arg(density)) + ".png";
            const QImage image = size.isEmpty() ? QImage() : renderSvg(svg, size * density);
            if (image.isNull() || !image.save(out, "PNG")) {
                std::fprintf(stderr, "cannot render %s\n", qPrintable(svg));
                return 1;
            }
        }
    }
    return 0;
}

void appendBe32(QByteArray &a_out, quint32 a_value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        a_out.append(static_cast<char>((a_value >> shift) & 0xff));
    }
}

// An Apple icon file: "icns", its length, then one PNG entry for each size under its type code
// (the PNG-holding types; lengths big-endian and counting their own 8-byte headers).
int makeIcns(const QStringList &args)
{
    static const struct {
        const char *type;
        int side;
    } entries[] = {{"icp4", 16}, {"icp5", 32}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512}};
    QByteArray body;
    for (const auto &entry : entries) {
        QByteArray png;
        QBuffer buffer(&png);
        const QImage image = renderSvg(args.at(0), QSize(entry.side, entry.side));
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
            std::fprintf(stderr, "cannot render %s\n", qPrintable(args.at(0)));
            return 1;
        }
        body.append(entry.type, 4);
        appendBe32(body, static_cast<quint32>(png.size() + 8));
        body.append(png);
    }
    QByteArray file("icns");
    appendBe32(file, static_cast<quint32>(body.size() + 8));
    file.append(body);
    QFile out(args.at(1));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == "flags" && args.size() == 6) {
        return makeFlags(args);
    }
    if (command == "render" && args.size() == 4) {
        return renderOne(args);
    }
    if (command == "svg" && args.size() >= 3 && args.size() % 2 == 1) {
        return makeSvgVariant(args);
    }
    if (command == "icons" && args.size() >= 2) {
        return makeIcons(args);
    }
    if (command == "icns" && args.size() == 2) {
        return makeIcns(args);
    }
    std::fprintf(stderr, "usage: xoq_picture_tool flags <codes> <flags> <svgs> <out> <w> <h>\n"
                         "       xoq_picture_tool render <svg> <png> <w> <h>\n"
                         "       xoq_picture_tool svg <svg> <out svg> <scale> [<from> <to>]...\n"
                         "       xoq_picture_tool icons <out folder> <svg>...\n"
                         "       xoq_picture_tool icns <svg> <out icns>\n");
    return 2;
}
