#ifndef XOQ_UTILS_H
#define XOQ_UTILS_H

// Free functions the GUI shares: texts of sizes and versions, the e-mail rule, colour parsing,
// layout directions and the set-and-repolish of a dynamic property that the style sheet tests.

#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <Qt>

#include "xoq_gui_tables.h" // Utils::languageNativeName, which the client core needs too

class QWidget;

namespace Utils {

// The first run of digits as a decimal int; 0 when there is none or it does not fit an int.
int extractNumber(const QString &text);

// "1.500 KiB": three decimals in units of 1024 (KiB, MiB, GiB, TiB); below 1024 "N bytes".
QString formatByteSize(const quint64 &bytes);

// Unpolish and polish again, so that a changed dynamic property takes effect in the sheet.
void repolish(QWidget *widget);

// Case-insensitive address rule for the sign-up and reset forms. The site decides in the end;
// this only keeps plain typing mistakes from being sent.
QRegularExpression emailRegularExpression();

// The file's text, decoded as UTF-8 up to the first NUL; a null string when it cannot be read.
QString readTextFile(const QString &path);

// Part 0, 1 or 2 of a version "A.B-C"; 0 for a missing or non-numeric piece or another part.
int versionPart(const QString &version, int part);

// Box direction 0 (left to right) or 1 (right to left) as a layout direction; others give Auto.
Qt::LayoutDirection toLayoutDirection(int boxDirection);

// 1 when value is 1, else 0: a Qt::LayoutDirection as a box direction.
int isOne(int value);

// Sets the dynamic property and re-polishes, but only when the value changes.
void setPropertyAndRepolish(QWidget *widget, const char *name, const QVariant &value);
void setPropertyAndRepolish(QWidget *widget, const QString &name, const QVariant &value);

// A colour from the sheet: "#rrggbb" forms by name; otherwise four numbers "rgba(r, g, b, a)"
// (a fraction counts as a share of 255); when that fails, Qt's colour names ("white"). Invalid
// when nothing fits.
QColor colorFromString(const QString &text);

// The four-number rule alone: exactly four numbers, each ended by some other character, give
// QColor(r, g, b, a); anything else an invalid colour.
QColor colorFromNumbers(const QString &text);

} // namespace Utils

#endif
