// Text colours of the desktop sheet against the white the window is drawn on: the contrast ratio
// of the accessibility guidelines (relative luminance of sRGB), at least 4.5:1 for body-size text.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

double channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SheetContrast, ReferenceRatios)
{
    // The guidelines' own end points and a grey they quote as just passing.
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrast(Qt::white, Qt::white), 1.0, 0.01);
    EXPECT_NEAR(contrast(QColor("#767676"), Qt::white), 4.54, 0.01);
}

// Blocks that draw text on a ground of their own (gradient buttons, the dark banner) or draw no
// text at all (the chart's lines and grid) are measured by eye on their screenshots instead.
bool ownGround(const QString &selector, const QString &body)
{
    return body.contains(QLatin1String("background")) || selector.contains(QLatin1String("#sh")) ||
           selector.contains(QLatin1String("#graphicsLines"));
}

TEST(SheetContrast, EveryTextColourOnWhiteReadsAtFourAndAHalfToOne)
{
    QFile file(QStringLiteral(":/main_desktop.css"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString sheet = QString::fromUtf8(file.readAll());
    sheet.remove(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"),
                                    QRegularExpression::DotMatchesEverythingOption));
    static const QRegularExpression block(QStringLiteral(R"(([^{}]+)\{([^}]*)\})"));
    static const QRegularExpression textColour(
        QStringLiteral(R"((?<![-\w])color:\s*(#[0-9A-Fa-f]{6}))"));
    int measured = 0;
    for (auto it = block.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString selector = m.captured(1).simplified();
        const QString body = m.captured(2);
        const QRegularExpressionMatch colour = textColour.match(body);
        if (!colour.hasMatch() || ownGround(selector, body)) {
            continue;
        }
        const QColor c(colour.captured(1));
        if (c == QColor(Qt::white)) {
            continue; // white text sits on the coloured parts of its button
        }
        ++measured;
        EXPECT_GE(contrast(c, Qt::white), 4.5)
            << selector.toStdString() << " " << colour.captured(1).toStdString();
    }
    EXPECT_GT(measured, 0);
}

} // namespace
