// The country table and the flag pictures are two halves of one list: a server location whose
// country is in the table must find its flag, and a flag no code names is dead weight. The
// flag package's own list (resources/flags/codes.txt) is the independent side of the check.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

#include "xoq_gui_tables.h"
#include "xoq_servers_data.h"

namespace {

// Sorted and joined, so that a difference reads as codes.
std::string listed(const QSet<QString> &codes)
{
    QStringList sorted = codes.values();
    sorted.sort();
    return sorted.join(' ').toStdString();
}

QSet<QString> flagCodesOfThePackage()
{
    QFile file(QString(XOQ_SOURCE_DIR) + "/resources/flags/codes.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> codes;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        codes.insert(line.trimmed());
    }
    return codes;
}

TEST(CountryCodes, EveryCodeHasAFlagAndEveryFlagACode)
{
    QSet<QString> tableCodes;
    for (const QString &code : XoqGuiTables::countryCodes()) {
        tableCodes.insert(code);
        // The path exactly as the servers list builds it for the picture role.
        const QImage flag("://country/" + code + ".png");
        EXPECT_FALSE(flag.isNull()) << code.toStdString();
    }
    QSet<QString> flagFiles;
    for (const QString &file : QDir(":/country").entryList(QDir::Files)) {
        ASSERT_TRUE(file.endsWith(".png")) << file.toStdString();
        flagFiles.insert(file.chopped(4));
    }
    EXPECT_EQ(listed(tableCodes), listed(flagFiles));
    EXPECT_EQ(listed(tableCodes), listed(flagCodesOfThePackage()));
    EXPECT_EQ(tableCodes.size(), 209);
}

TEST(CountryCodes, NamesAsTheServersSendThem)
{
    const struct {
        const char *name;
        const char *code;
    } cases[] = {
        {"GERMANY", "DE"},
        {"CONGO", "CG"}, // listed twice; the later pair wins
        {"DEMOCRATIC REPUBLIC OF THE CONGO", "CD"},
        {"MALDIVES", "MV"},
        {"COTE D'IVOIRE", "CI"},
        {"ENGLAND", "GB"},
        {"UNITED KINGDOM", "GB"},
        {"MALVINAS", "FK"},
        {"KOREA", "KP"},
        {"REPUBLIC OF KOREA", "KR"},
        {"SINGAPUR", "SG"},
        {"SINGAPORE", "SG"},
        {"GUINEA-BISSAU", "GW"},
        {"EUROPE", "EU"},
        {"NEDERLANDSE ANTILLEN", "AN"},
    };
    const QHash<QString, QString> &table = XoqGuiTables::countryCodes();
    for (const auto &c : cases) {
        EXPECT_EQ(table.value(c.name), c.code) << c.name;
    }
    // Keys are exact: no case folding, no other spelling.
    for (const char *absent : {"Germany", "Singapore", "UK", "CZECHIA", ""}) {
        EXPECT_FALSE(table.contains(absent)) << absent;
    }
}

TEST(CountryCodes, ServerNamesFindTheirFlag)
{
    const struct {
        const char *upperName;
        const char *icon;
    } cases[] = {
        {"GERMANY.FRANKFURT", "://country/DE.png"},
        {"FRANCE..PARIS", "://country/FR.png"},
        {"USA.GERMANY", "://country/DE.png"}, // the last country named wins
        {"SINGAPORE.SINGAPORE", "://country/SG.png"},
        {"SINGAPUR.SINGAPUR", "://country/SG.png"},
        {"FRANKFURT", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        const QString icon = XoqServersData::locationIcon(c.upperName);
        EXPECT_EQ(icon, QString(c.icon)) << c.upperName;
        if (!icon.isEmpty()) {
            EXPECT_FALSE(QImage(icon).isNull()) << c.upperName;
        }
    }
}

} // namespace
