/*
 * Shared helpers that read numbers, colours and versions from text, format byte sizes, load text
 * files and refresh a widget's style. They keep no state between calls; input that can't be read
 * mostly yields 0, an empty string or an invalid colour instead of an error.
 */
#include "utils.h"

#include "xoq_number_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegExp>
#include <QStyle>
#include <QWidget>

namespace Utils {

// "12px 4" gives 12 and "-5" gives 5, as the sign is no digit. No digits, or a number too large
// for an int, give 0.
int extractNumber(const QString &text)
{
    QRegExp digits("(\\d+)");
    if (digits.indexIn(text) < 0) {
        return 0;
    }
    bool ok = false;
    const int value = digits.cap(1).toInt(&ok);
    return ok ? value : 0;
}

QString formatByteSize(const quint64 &bytes)
{
    struct Unit {
        double size;
        const char *name;
    };
    // Each language writes the units its own way (KiB is КиБ in Russian, Kio in French).
    static const Unit units[] = {{1099511627776.0, QT_TRANSLATE_NOOP("Units", "TiB")},
                                 {1073741824.0, QT_TRANSLATE_NOOP("Units", "GiB")},
                                 {1048576.0, QT_TRANSLATE_NOOP("Units", "MiB")},
                                 {1024.0, QT_TRANSLATE_NOOP("Units", "KiB")}};
    const double x = double(bytes);
    // The units run from largest to smallest, so the first that fits is the right one: 1536 is
    // shown in KiB, 1023 in bytes.
    for (const Unit &unit : units) {
        if (x >= unit.size) {
            return QString("%1 %2").arg(XoqNumberText::decimal(x / unit.size, 3),
                                        QCoreApplication::translate("Units", unit.name));
        }
    }
    return QString("%1 %2").arg(QString::number(bytes),
                                QCoreApplication::translate("Units", "bytes"));
}

// Style sheet rules that depend on a property are evaluated when a widget is polished, so a
// changed property shows only after this.
void repolish(QWidget *widget)
{
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
}

// Not anchored, so it also finds an address inside a longer text.
QRegularExpression emailRegularExpression()
{
    // Top-level labels of any length: ".online" or ".museum" addresses are real.
    return QRegularExpression(R"(\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}\b)",
                              QRegularExpression::CaseInsensitiveOption);
}

QString readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return QString();
    }
    const QByteArray bytes = file.readAll();
    // The text ends at the first NUL byte; anything after it is dropped.
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

// "5.12-3" has the parts 5, 12 and 3. The third part is read only after a hyphen, so "5.12.3"
// gives 0 for it, as does any index outside 0 to 2.
int versionPart(const QString &version, int part)
{
    const QStringList pieces = version.split('.');
    int numbers[3] = {pieces.at(0).toInt(), 0, 0}; // toInt gives 0 for empty or non-numeric
    if (pieces.size() >= 2) {
        const QStringList minor = pieces.at(1).split('-');
        numbers[1] = minor.at(0).toInt();
        if (minor.size() >= 2) {
            numbers[2] = minor.at(1).toInt();
        }
    }
    return (part >= 0 && part < 3) ? numbers[part] : 0;
}

// Takes the values of QBoxLayout::Direction; the vertical ones have no counterpart and become
// automatic.
Qt::LayoutDirection toLayoutDirection(int boxDirection)
{
    switch (boxDirection) {
    case 0:
        return Qt::LeftToRight;
    case 1:
        return Qt::RightToLeft;
    default:
        return Qt::LayoutDirectionAuto;
    }
}

int isOne(int value)
{
    return value == 1 ? 1 : 0;
}

void setPropertyAndRepolish(QWidget *widget, const char *name, const QVariant &value)
{
    // Polishing is costly, so an unchanged value ends here.
    if (widget->property(name) == value) {
        return;
    }
    widget->setProperty(name, value);
    repolish(widget);
}

void setPropertyAndRepolish(QWidget *widget, const QString &name, const QVariant &value)
{
    setPropertyAndRepolish(widget, name.toUtf8().constData(), value);
}

QColor colorFromNumbers(const QString &text)
{
    QList<int> numbers;
    QString token;
    for (const QChar c : text) {
        if (c.isDigit() || c == '.') {
            token.append(c.isDigit() ? QChar('0' + c.digitValue()) : c);
            continue;
        }
        if (!token.isEmpty()) {
            // A number with a point is a fraction of 255: "rgba(10, 20, 30, 0.5)" gets an alpha of
            // 127. A whole number is taken as it is, so full opacity is 255 or 1.0, not 1.
            numbers.append(token.contains('.') ? int(token.toDouble() * 255) : token.toInt());
            token.clear();
        }
    }
    // A number still open at the end is not counted: "rgba(1, 2, 3, 4" is not a colour.
    if (numbers.size() != 4) {
        return QColor();
    }
    return QColor(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// Tries "#" notation first, then four numbers, then a colour name; a text that is none of these
// gives an invalid colour.
QColor colorFromString(const QString &text)
{
    const QString t = text.simplified();
    if (t.startsWith('#')) {
        return QColor(text);
    }
    const QColor numbers = colorFromNumbers(t);
    // Named colours ("white", "transparent") are valid in the sheet and must not turn black.
    return numbers.isValid() ? numbers : QColor(t);
}

} // namespace Utils
