// Build-time tool that makes the pictures the resources need from sources on the build machine:
// the country flags, scaled down from the Debian flag package (with the flags it lacks drawn by
// the project as SVG), and PNG renderings of the project's own SVG pictures.
//
//   xoq_picture_tool flags <codes file> <flag folder> <svg folder> <out folder> <width> <height>
//   xoq_picture_tool render <svg file> <out png> <width> <height>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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
    std::fprintf(stderr, "usage: xoq_picture_tool flags <codes> <flags> <svgs> <out> <w> <h>\n"
                         "       xoq_picture_tool render <svg> <png> <w> <h>\n");
    return 2;
}
