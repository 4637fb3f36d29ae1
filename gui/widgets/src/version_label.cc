/*
 * A label that fills a caller's format with the library version and this source's compile date,
 * the latter rewritten in ISO form.
 */
#include "version_label.h"

#include "xoq_version.h"

#include <QDate>
#include <QLocale>

VersionLabel::VersionLabel(QWidget *parent) : QLabel(parent) {}

void VersionLabel::setVersionText(const QString &a_format)
{
    setText(fillVersionFormat(a_format));
}

QString VersionLabel::versionText()
{
    return fillVersionFormat(QStringLiteral("%1 %2"));
}

QString VersionLabel::fillVersionFormat(const QString &a_format)
{
    return a_format.arg(QString::fromLatin1(xoq_version()), isoBuildDate(QStringLiteral(__DATE__)));
}

// __DATE__ pads a one-digit day with a second space; simplified() collapses it so the pattern
// matches. Text that does not parse gives an empty string.
QString VersionLabel::isoBuildDate(const QString &a_compilerDate)
{
    // The month names are English whatever the user's locale.
    const QDate date = QLocale(QLocale::English, QLocale::UnitedStates)
                           .toDate(a_compilerDate.simplified(), QStringLiteral("MMM d yyyy"));
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}
