// The version line: the compiler's date text read as an English date whatever the locale, and
// the forms' formats filled with the program's version.
#include "version_label.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace {

TEST(VersionLabel, CompilerDateBecomesIsoDate)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Nov 12 2020", "2020-11-12"},
        {"Nov  2 2020", "2020-11-02"}, // the compiler pads a one-digit day with a blank
        {"Feb 29 2024", "2024-02-29"},
        {"Feb 29 2023", ""}, // no such day
        {"Foo 12 2020", ""},
        {"", ""},
    };
    for (const auto &[compiler, iso] : cases) {
        EXPECT_EQ(VersionLabel::isoBuildDate(compiler).toStdString(), iso) << compiler;
    }
}

TEST(VersionLabel, MonthNamesAreEnglishUnderAnyLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(VersionLabel::isoBuildDate("Dec  1 2021"), "2021-12-01");
    QLocale::setDefault(previous);
}

TEST(VersionLabel, FormsFillTheirFormatWithVersionAndBuildDate)
{
    VersionLabel label;
    label.setVersionText("Version %1 %2");
    // The date is the day the library was compiled: a real day, never in the future.
    const QRegularExpression line("^Version 6\\.2-0 (\\d{4}-\\d{2}-\\d{2})$");
    const auto match = line.match(label.text());
    ASSERT_TRUE(match.hasMatch()) << label.text().toStdString();
    const QDate built = QDate::fromString(match.captured(1), Qt::ISODate);
    ASSERT_TRUE(built.isValid());
    EXPECT_LE(built, QDate::currentDate());
    EXPECT_EQ(VersionLabel::versionText(), "6.2-0 " + match.captured(1));
    label.setVersionText("Version %1\n%2");
    EXPECT_EQ(label.text(), "Version 6.2-0\n" + match.captured(1));
}

} // namespace
