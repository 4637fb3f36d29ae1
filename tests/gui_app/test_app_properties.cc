/*
 * Checks the fixed values the application's properties hand out: the bug report's result texts,
 * the offered languages and the base brand's empty legal texts.
 */
#include "app_properties.h"

#include <gtest/gtest.h>

TEST(AppProperties, ResultTextShowsTheNumberTheServerGave)
{
    // An empty number means the report failed and selects the error text; "0" is a number like any
    // other and counts as success.
    const struct {
        const char *number;
        const char *text;
    } cases[] = {
        {"", "Error. Please resend\n the bug report"},
        {"0", "Bug report was sent\n successfully\nReport number: 0"},
        {"12345", "Bug report was sent\n successfully\nReport number: 12345"},
    };
    const AppProperties props;
    for (const auto &c : cases) {
        EXPECT_EQ(props.bugReportProperties().resultText(QString::fromLatin1(c.number)),
                  QString::fromLatin1(c.text))
            << c.number;
    }
}

TEST(AppProperties, LanguagesInTheirFixedOrder)
{
    // Order matters because a language is picked by its row: French must stay at index 4.
    const QList<QLocale::Language> expected{QLocale::English,   QLocale::Chinese, QLocale::Russian,
                                            QLocale::Ukrainian, QLocale::French,  QLocale::Korean,
                                            QLocale::Thai,      QLocale::Khmer};
    EXPECT_EQ(BrandAppProperties().languages(), expected);
    // The enumerators' numbers are what stored settings hold.
    EXPECT_EQ(int(expected.first()), 31);
    EXPECT_EQ(int(expected.last()), 23);
}

TEST(AppProperties, BaseBrandHasNoLegalTexts)
{
    const AppProperties props;
    EXPECT_TRUE(props.termsText().isEmpty());
    EXPECT_TRUE(props.privacyText().isEmpty());
}
