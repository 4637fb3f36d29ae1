// The shared helpers over tables of cases; the e-mail rule is checked against Python's re, which
// gives the same answers for these addresses with the pattern the helper uses.
#include "utils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProxyStyle>
#include <QTemporaryDir>

namespace {

TEST(Utils, ExtractNumberTakesTheFirstRunOfDigits)
{
    // A result of 0 is ambiguous: it stands for no digits, for empty text and for a run too big
    // for an int, which is not clamped. The sign in "-7" is skipped like any other non-digit, and
    // "2.5px" stops at the point.
    const std::pair<const char *, int> cases[] = {
        {"blur3pt12", 3}, {"no digits", 0}, {"", 0},
        {"2.5px", 2},     {"-7", 7},        {"99999999999", 0}}; // too big for an int
    for (const auto &[text, number] : cases) {
        EXPECT_EQ(Utils::extractNumber(text), number) << text;
    }
}

TEST(Utils, FormatByteSize)
{
    // Three decimals are kept from KiB upwards: 1048575 / 1024 is 1023.99902, shown as 1023.999,
    // so the value does not round up to 1024.000 KiB. TiB is the last unit, so 2048 TiB stays in
    // it.
    const std::pair<quint64, const char *> cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.000 KiB"},
        {1536, "1.500 KiB"},
        {2048, "2.000 KiB"},
        {1048575, "1023.999 KiB"}, // just below the next unit
        {1048576, "1.000 MiB"},
        {1073741824, "1.000 GiB"},
        {1099511627776ULL, "1.000 TiB"},
        {1099511627776ULL * 2048, "2048.000 TiB"},
    };
    for (const auto &[bytes, text] : cases) {
        EXPECT_EQ(Utils::formatByteSize(bytes).toStdString(), text) << bytes;
    }
}

TEST(Utils, VersionPart)
{
    struct Case {
        const char *version;
        int parts[3];
    };
    // Both the point and the dash separate parts, and a missing or non-numeric part reads as 0. An
    // empty part keeps its place: in "1.-4" the middle is 0 and the 4 is still part 2.
    const Case cases[] = {
        {"1.5-3", {1, 5, 3}}, {"2", {2, 0, 0}},     {"", {0, 0, 0}},
        {"6.2-0", {6, 2, 0}}, {"x.y-z", {0, 0, 0}}, {"1.-4", {1, 0, 4}},
    };
    for (const Case &c : cases) {
        for (int part = 0; part < 3; ++part) {
            EXPECT_EQ(Utils::versionPart(c.version, part), c.parts[part])
                << c.version << " part " << part;
        }
        // An index outside 0 to 2 gives 0, the same answer as a missing part.
        EXPECT_EQ(Utils::versionPart(c.version, 3), 0);
        EXPECT_EQ(Utils::versionPart(c.version, -1), 0);
    }
}

TEST(Utils, ColorFromString)
{
    struct Case {
        const char *text;
        QColor color; // invalid: no colour
    };
    // The last number of rgba() is read in two ways: 100 is the alpha itself, while 0.5 is scaled,
    // 0.5 * 255 = 127.5, and cut to 127.
    const Case cases[] = {
        {"#ff0000", QColor(255, 0, 0, 255)},
        {"#ECECEC", QColor(0xEC, 0xEC, 0xEC)},
        {"rgba(16, 0, 67, 100)", QColor(16, 0, 67, 100)},
        {"rgba(0,181,43,0.00)", QColor(0, 181, 43, 0)},
        {"rgba(3, 167, 198, 0.5)", QColor(3, 167, 198, 127)}, // a fraction of 255, truncated
        {"rgb(1, 2, 3)", QColor()},                           // three numbers
        {"rgba(1, 2, 3, 4", QColor()},                        // the last number is never ended
        {"rgba(1, 2, 300, 4)", QColor()},                     // out of range
        {"white", QColor(Qt::white)}, // a colour name is a colour, not black
        {"  transparent ", QColor(Qt::transparent)},
        {"#nothex", QColor()},
        {"", QColor()},
    };
    for (const Case &c : cases) {
        const QColor got = Utils::colorFromString(c.text);
        // Validity is compared on its own because an invalid QColor still returns opaque black
        // from rgba().
        EXPECT_EQ(got.isValid(), c.color.isValid()) << c.text;
        if (c.color.isValid()) {
            EXPECT_EQ(got.rgba(), c.color.rgba()) << c.text;
        }
    }
}

TEST(Utils, EmailRuleAcceptsLongTopLevelLabels)
{
    const std::pair<const char *, bool> cases[] = {
        {"user@example.com", true},
        {"USER@EXAMPLE.COM", true},
        {"first.last+tag@sub.example.org", true},
        {"someone@shop.online", true},
        {"curator@art.museum", true},
        {"someone@example", false},
        {"@example.com", false},
        {"someone at example.com", false},
        {"someone@example.c", false},
    };
    const QRegularExpression rule = Utils::emailRegularExpression();
    for (const auto &[address, valid] : cases) {
        EXPECT_EQ(rule.match(address).hasMatch(), valid) << address;
    }
}

TEST(Utils, ReadTextFileStopsAtNulAndFailsAsNull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("t.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is explicit because a plain C string would end at the NUL: twelve UTF-8 bytes for
    // the six Cyrillic letters, one for the NUL and four for "rest" make 17.
    file.write(QByteArray("Привет\0rest", 17));
    // Closing flushes QFile's buffer, so the read by name below finds the bytes on disk.
    file.close();
    EXPECT_EQ(Utils::readTextFile(file.fileName()), QString("Привет"));
    // Null, not merely empty, is how a caller tells a failed read from an empty file.
    EXPECT_TRUE(Utils::readTextFile(dir.filePath("missing")).isNull());
}

TEST(Utils, LayoutDirections)
{
    EXPECT_EQ(Utils::toLayoutDirection(0), Qt::LeftToRight);
    EXPECT_EQ(Utils::toLayoutDirection(1), Qt::RightToLeft);
    EXPECT_EQ(Utils::toLayoutDirection(2), Qt::LayoutDirectionAuto);
    EXPECT_EQ(Utils::isOne(Qt::RightToLeft), 1);
    EXPECT_EQ(Utils::isOne(Qt::LeftToRight), 0);
    // The automatic direction maps to 0 like left-to-right, so a 2 does not survive a round trip
    // through the two helpers.
    EXPECT_EQ(Utils::isOne(Qt::LayoutDirectionAuto), 0);
}

// Counts the polish calls that reach the widget's style.
class CountingStyle : public QProxyStyle {
  public:
    int m_polishes = 0;
    using QProxyStyle::polish;
    // Overriding this one overload would hide the base class's others, hence the using-declaration
    // above.
    void polish(QWidget *widget) override
    {
        ++m_polishes;
        QProxyStyle::polish(widget);
    }
};

TEST(Utils, SetPropertyAndRepolishOnlyOnAChange)
{
    qApp->setStyleSheet("QLabel[wrong=\"true\"] { color: #F45C0B; }");
    QLabel label;
    // Polishing applies the sheet before the normal colour is read, which the last colour check
    // relies on.
    label.ensurePolished();
    const QColor normal = label.palette().color(QPalette::WindowText);
    Utils::setPropertyAndRepolish(&label, "wrong", true);
    EXPECT_EQ(label.property("wrong"), QVariant(true));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor("#F45C0B"));
    Utils::setPropertyAndRepolish(&label, QString("wrong"), false);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), normal);
    // The sheet belongs to the whole application, so it is removed before the next label is made
    // and before other tests run.
    qApp->setStyleSheet(QString());

    // Declared before the label, the style is destroyed after it; setStyle() does not take
    // ownership.
    CountingStyle style;
    QLabel plain;
    plain.setStyle(&style);
    plain.ensurePolished();
    // The first polish has already been counted here, so the checks compare against this number,
    // not zero.
    const int before = style.m_polishes;
    Utils::setPropertyAndRepolish(&plain, "selected", true);
    EXPECT_EQ(style.m_polishes, before + 1);
    Utils::setPropertyAndRepolish(&plain, "selected", true);
    EXPECT_EQ(style.m_polishes, before + 1) << "an unchanged value re-polished";
}

} // namespace
