/*
 * Turns the style sheet file into text for the present screen and looks up single blocks and
 * values in the application's sheet. Loading runs in a fixed order: cut at the first NUL, rewrite
 * points as pixels, then raise small font sizes. A lookup builds a regular expression from the
 * selector, takes the last matching block without its white space, and leaves
 * getStyleSheetProperty to pick a value from it. Loading fails by throwing, lookups by a warning
 * and an empty result.
 */
#include "app_style_sheet_handler.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui_scaling.h"

namespace {

// Text up to the first NUL: a sheet is text, and anything after a NUL is not part of it.
QString decodeUpToNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

// For example 2.2 pixels with "pt+" gives 3, 2.8 with "pt-" gives 2, and 2.5 with plain "pt" gives
// 3.
int roundPoints(float pixels, const QString &suffix, double number)
{
    if (suffix == QLatin1String("pt+")) {
        return int(std::ceil(pixels));
    }
    if (suffix == QLatin1String("pt-")) {
        return int(std::floor(pixels));
    }
    // A hairline of 0.5pt must stay visible on a low-density screen.
    const int n = int(std::floor(pixels + 0.5f));
    // The test is on the number as written: 0.3 pixels from a positive size rounds to 0 and
    // becomes 1, while a written 0pt stays 0.
    return (n < 1 && number > 0) ? 1 : n;
}

// The parts are joined as name, sub-control, property, state, so a sheet must write them in that
// order to be found. A group inside the name must be non-capturing, as in (?:a|b), because the
// block's body is read as capture 1.
QString selectorPattern(const StyleSheetSelector &s)
{
    const QString subControl = s.subControl.isEmpty() ? QString() : "\\s*::\\s*" + s.subControl;
    const QString property = s.property.isEmpty() ? QString() : "\\s*\\[" + s.property + "\\]";
    const QString state = s.state.isEmpty() ? QString() : ":" + s.state;
    return QString("%1%2%3%4\\s*\\{([^\\}]*)\\}").arg(s.name, subControl, property, state);
}

} // namespace

QString AppStyleSheetHandler::readStyleSheet(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        const QString message = "File " + path + " not exists";
        qCritical().noquote() << message;
        // The thrown object is a QString, so a handler for std::exception does not catch it.
        throw message;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        const QString message = "Can't load style sheet. " + file.errorString();
        qCritical().noquote() << message;
        throw message;
    }
    const QString text = decodeUpToNul(file.readAll());
    file.close();
    // Scaling comes first because legibleText recognises only sizes in px.
    return legibleText(scaleStyleSheet(text), UiScaling::leastTextPixels());
}

QString AppStyleSheetHandler::legibleText(const QString &sheet, int leastPixels)
{
    // The size in a declaration of the font, in the pixels scaling wrote.
    static const QRegularExpression fontSize(R"((\bfont(?:-size)?\s*:[^;{}]*?)(\d+)px)");
    QString result;
    int from = 0;
    // A colon must follow font or font-size, so font-family and font-weight are passed over. With
    // a least size of 11, "font: bold 9px" becomes "font: bold 11px" and 14px stays.
    for (auto it = fontSize.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int pixels = std::max(m.captured(2).toInt(), leastPixels);
        result += sheet.mid(from, m.capturedStart(2) - from) + QString::number(pixels);
        // Continues right after the digits, so the "px" is copied with the next stretch of text.
        from = m.capturedEnd(2);
    }
    return result + sheet.mid(from);
}

QString AppStyleSheetHandler::scaleStyleSheet(const QString &text, float dpi)
{
    // The signed suffixes are tried before plain "pt", which would otherwise match first and leave
    // the sign behind in the sheet.
    static const QRegularExpression points(R"(([\d.])+((pt\+)|(pt-)|(pt)))");
    QList<QRegularExpressionMatch> matches;
    for (auto it = points.globalMatch(text); it.hasNext();) {
        matches.append(it.next());
    }
    if (matches.isEmpty()) {
        return text;
    }
    // Resolved once for the whole sheet, since pointsToPixels would otherwise read the screen and
    // log for each size. A sheet without points has already returned.
    if (dpi == 0) {
        dpi = UiScaling::drawingDpi();
    }
    QString result = text;
    int shift = 0;
    for (const QRegularExpressionMatch &m : matches) {
        const QString suffix = m.captured(2);
        // Capture 1 repeats and keeps only the number's last character, so the number is the whole
        // match less its suffix.
        const QString numberText = m.captured(0).chopped(suffix.size());
        const double number = numberText.toDouble(); // not a number reads as 0
        const float pixels = UiScaling::pointsToPixels(float(number), dpi);
        const QString replacement = QString::number(roundPoints(pixels, suffix, number)) + "px";
        result.replace(m.capturedStart() + shift, m.capturedLength(), replacement);
        // Match positions refer to the original text. At a scale of 1, "1.25pt" becomes "1px",
        // three characters shorter, so later positions move by -3.
        shift += replacement.size() - m.capturedLength();
    }
    return result;
}

QString AppStyleSheetHandler::applicationStyleSheet()
{
    const auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // The cast gives null both without an application object and with one that has no widgets.
    if (!app) {
        qWarning().noquote()
            << "Can't get application styleSheet (Error while getting QApplication instance)";
        return QString();
    }
    return app->styleSheet();
}

QString AppStyleSheetHandler::findStyleSheetBlock(const QString &sheet,
                                                  const StyleSheetSelector &selector)
{
    const QString pattern = selectorPattern(selector);
    QRegularExpressionMatch match;
    // Searching from the end lets a later block win over an earlier one; blocks with the same
    // selector are not merged.
    if (sheet.lastIndexOf(QRegularExpression(pattern), -1, &match) < 0) {
        qWarning().noquote() << "styleSheet not found: " + pattern;
        return QString();
    }
    QString block = match.captured(1);
    // getStyleSheetProperty compares names exactly, so line breaks and indents around them must be
    // gone.
    block.remove(QRegularExpression(R"(\s)"));
    return block;
}

QString AppStyleSheetHandler::getStyleSheetBlock(StyleSheetSelector selector)
{
    return findStyleSheetBlock(applicationStyleSheet(), selector);
}

QString AppStyleSheetHandler::getStyleSheetBlock(const QString &name, const QString &property,
                                                 const QString &subControl, const QString &state)
{
    return getStyleSheetBlock(StyleSheetSelector{name, property, subControl, state});
}

// In "color:red;width:2px" the name "width" gives "2px". Among repeated declarations the first one
// wins, unlike the block lookup.
QString AppStyleSheetHandler::getStyleSheetProperty(const QString &block, const QString &name)
{
    const QStringList declarations = block.split(';', Qt::SkipEmptyParts);
    for (const QString &declaration : declarations) {
        const QStringList parts = declaration.split(':');
        // A bare name without a colon carries no value: it does not count as the declaration.
        if (parts.size() >= 2 && parts.at(0) == name) {
            return parts.at(1);
        }
    }
    qWarning().noquote() << "styleSheet property not found: " + name;
    return QString();
}

bool AppStyleSheetHandler::setWidgetStyleSheet(QWidget *widget, const QString &property,
                                               const QString &subControl, const QString &state)
{
    if (!widget) {
        return false;
    }
    // The object name must be set before this call, and it enters the pattern as it stands.
    const QString block = getStyleSheetBlock(widget->objectName(), property, subControl, state);
    // A block that is found but empty counts as none, and the widget keeps the sheet it had.
    if (block.isEmpty()) {
        return false;
    }
    widget->setStyleSheet(block);
    return true;
}
