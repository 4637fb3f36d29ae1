/*
 * Fixed lookup tables for the interface: flag pictures by location number, two-letter codes by
 * country name, and language names written in their own language. Both maps are built on the first
 * call, even if several threads arrive together, and handed out by reference, so callers share one
 * copy.
 */
#include "xoq_gui_tables.h"

namespace XoqGuiTables {
// clang-format off

const QMap<int, QString> &locationPictures()
{
    // Key 0 must stay, since XoqDataLocal::locationPicture falls back to it for unknown locations.
    // Pictures repeat (5 and 8 share one, as do 3 and 10), so a picture doesn't lead back to one
    // location.
    static const QMap<int, QString> table = {
        {0, ":/country/Flag_gf.png"}, {1, ":/country/GB.png"}, {2, ":/country/FR.png"},
        {3, ":/country/DE.png"},      {4, ":/country/US.png"}, {5, ":/country/NL.png"},
        {6, ":/country/RU.png"},      {7, ":/country/UA.png"}, {8, ":/country/NL.png"},
        {9, ":/country/SG.png"},      {10, ":/country/DE.png"},
    };
    return table;
}

const QHash<QString, QString> &countryCodes()
{
    // Lookup is exact, so names must be in upper case: "GERMANY" finds "DE", "Germany" finds
    // nothing. Several names may share a code, as "ENGLAND", "UK" and "UNITED KINGDOM" do with
    // "GB".
    static const QHash<QString, QString> table = {
        {"AUSTRALIA", "AU"},     {"AUSTRIA", "AT"},        {"BELGIUM", "BE"},
        {"BRAZIL", "BR"},        {"BULGARIA", "BG"},       {"CANADA", "CA"},
        {"CHINA", "CN"},         {"CZECHIA", "CZ"},        {"DENMARK", "DK"},
        {"ENGLAND", "GB"},       {"ESTONIA", "EE"},        {"FINLAND", "FI"},
        {"FRANCE", "FR"},        {"GERMANY", "DE"},        {"GREECE", "GR"},
        {"HONG KONG", "HK"},     {"HUNGARY", "HU"},        {"ICELAND", "IS"},
        {"INDIA", "IN"},         {"IRELAND", "IE"},        {"ISRAEL", "IL"},
        {"ITALY", "IT"},         {"JAPAN", "JP"},          {"KOREA", "KR"},
        {"LATVIA", "LV"},        {"LITHUANIA", "LT"},      {"LUXEMBOURG", "LU"},
        {"MEXICO", "MX"},        {"MOLDOVA", "MD"},        {"NETHERLANDS", "NL"},
        {"NORWAY", "NO"},        {"POLAND", "PL"},         {"PORTUGAL", "PT"},
        {"ROMANIA", "RO"},       {"RUSSIA", "RU"},         {"SERBIA", "RS"},
        {"SINGAPORE", "SG"},     {"SLOVAKIA", "SK"},       {"SPAIN", "ES"},
        {"SWEDEN", "SE"},        {"SWITZERLAND", "CH"},    {"THAILAND", "TH"},
        {"TURKEY", "TR"},        {"UK", "GB"},             {"UKRAINE", "UA"},
        {"UNITED KINGDOM", "GB"}, {"UNITED STATES", "US"}, {"USA", "US"},
    };
    return table;
}

} // namespace XoqGuiTables

namespace Utils {

// A language without a case here gives an empty string, which callers must expect. The compiler
// has to read this source as UTF-8, or the names come out garbled.
QString languageNativeName(QLocale::Language language)
{
    switch (language) {
    case QLocale::English: return QStringLiteral("English");
    case QLocale::French: return QStringLiteral("Française");
    case QLocale::Russian: return QStringLiteral("Русский");
    case QLocale::Ukrainian: return QStringLiteral("Український");
    case QLocale::Chinese: return QStringLiteral("中文");
    case QLocale::Korean: return QStringLiteral("한국어");
    case QLocale::Thai: return QStringLiteral("ไทย");
    case QLocale::Khmer: return QStringLiteral("ខ្មែរ");
    default: return QString();
    }
}

} // namespace Utils
// clang-format on
