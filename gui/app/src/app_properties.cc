#include "app_properties.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The whole resource as UTF-8 up to its first NUL; nothing when it cannot be read.
QString readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) {
        bytes.truncate(nul);
    }
    return QString::fromUtf8(bytes);
}

} // namespace

QString AppProperties::BugReportProperties::sentText(QString a_number) const
{
    // The number is what support asks for when the user writes again.
    return QCoreApplication::translate("QObject", "Bug report was sent\n successfully") +
           QLatin1Char('\n') +
           QCoreApplication::translate("QObject", "Report number: %1").arg(a_number);
}

QString AppProperties::BugReportProperties::notSentText(const QString &a_number) const
{
    Q_UNUSED(a_number)
    return QCoreApplication::translate("QObject", "Error. Please resend\n the bug report");
}

QString AppProperties::BugReportProperties::resultText(const QString &a_number) const
{
    return a_number.isEmpty() ? notSentText(a_number) : sentText(a_number);
}

AppProperties::AppProperties(QObject *parent) : QObject(parent) {}

QString AppProperties::termsText() const
{
    return QString();
}

QString AppProperties::privacyText() const
{
    return QString();
}

QList<QLocale::Language> AppProperties::languages() const
{
    return {QLocale::English, QLocale::Chinese, QLocale::Russian, QLocale::Ukrainian,
            QLocale::French,  QLocale::Korean,  QLocale::Thai,    QLocale::Khmer};
}

BrandAppProperties::BrandAppProperties(QObject *parent) : AppProperties(parent) {}

// Read afresh on every call: the texts are shown rarely and may follow a language change.
QString BrandAppProperties::termsText() const
{
    return readTextFile(QStringLiteral(":/terms_html.txt"));
}

QString BrandAppProperties::privacyText() const
{
    return readTextFile(QStringLiteral(":/privacy_html.txt"));
}
