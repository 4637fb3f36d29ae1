// The interface language: which one a start chooses from the stored choice and the system
// language, how a choice by row is kept, how the stored numbers are read back, and that the
// compiled translations are the ones Qt's own locale lookup finds.
#include "app_language_controller.h"
#include "app_properties.h"
#include "xoq_client_core.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <cctype>
#include <ostream>

#include "../client/message_capture.h"
#include "hang_bound.h"
#include "test_client_core.h"

namespace {

// The first key holds the language the user picked, the second the system language seen at the
// last start. A start compares the second with the present system language to decide whether the
// pick still counts.
const QString kLanguage = QStringLiteral("language");
const QString kSystemLanguage = QStringLiteral("SysLanguage");
const QList<QLocale::Language> kOffered = AppProperties().languages();

// What the settings hold under a key: the number, or -1 for nothing stored.
int storedNumber(const XoqDataLocal &local, const QString &key)
{
    // loadValueSetting reports by its return value whether it found something, so a missing key
    // gives -1 while a stored 0 still comes back as 0.
    qint32 value = 0;
    return local.loadValueSetting(key, value) ? value : -1;
}

// The byte array of the stream's standard form, written out by hand: a big-endian 32-bit
// length, then the bytes.
QByteArray streamedBytes(const QByteArray &text)
{
    // Each cast to char keeps the low eight bits, so the shifts put the highest byte first: "129"
    // becomes 00 00 00 03 31 32 39.
    const quint32 n = static_cast<quint32>(text.size());
    QByteArray out;
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return out + text;
}

// One start of the program in a process whose system language is `locale`.
QMap<QString, QString> startUnder(const QString &settingsPath, const QString &locale,
                                  const QStringList &rowPicked = {})
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LANGUAGE is a priority list that Qt consults for translations beside LC_ALL and LANG.
    // Inherited from the developer's shell, it could outweigh the locale under test.
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    probe.setProcessEnvironment(env);
    // The settings path comes first; a row to pick follows only when the caller gives one, so an
    // empty list is a plain start.
    probe.start(QStringLiteral(XOQ_LANGUAGE_PROBE), QStringList{settingsPath} + rowPicked);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the parsing goes on with whatever was printed.
    EXPECT_TRUE(probe.waitForFinished(hangBoundMs()));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    QMap<QString, QString> result;
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
        // Only the first space splits, so "text Se connecter" gives the key "text" and the value
        // "Se connecter". Lines with no space, or with one at the start, are skipped.
        const int space = line.indexOf(' ');
        if (space > 0) {
            result.insert(line.left(space), line.mid(space + 1));
        }
    }
    return result;
}

// language / SysLanguage stored before the start (-1: nothing; -2: a damaged value), the
// system's locale, then what the start applies and leaves stored. Each case starts the program
// apart, so each is a test of its own and they run side by side.
struct StartCase {
    const char *what;
    int language;
    int systemLanguage;
    const char *locale;
    // The number of a QLocale::Language, as are the stored values: 31 is English, 37 French, 96
    // Russian.
    int current;
    // Here -1 means that the key must be gone or was never written, and -2 that the damaged value
    // must still be there, which the probe prints as 0.
    int languageAfter;
    int systemLanguageAfter;
    const char *text;
};
// A stored choice holds while the system language equals the stored one, or when none was stored.
// With 37 and 96 stored, a Russian start keeps French, but a Ukrainian one (129) drops the choice,
// applies 129 and stores it as the system language. German is not offered, so English (31) is
// applied while 42 is still recorded as the system language.
const StartCase kStartCases[] = {
    {"first start, Russian system", -1, -1, "ru_RU.UTF-8", 96, -1, 96, "Подключиться"},
    {"first start, Chinese system", -1, -1, "zh_CN.UTF-8", 25, -1, 25, "连接"},
    {"first start, Korean system", -1, -1, "ko_KR.UTF-8", 66, -1, 66, "연결"},
    {"first start, German system", -1, -1, "de_DE.UTF-8", 31, -1, 42, "Connect"},
    {"first start, no locale", -1, -1, "C", 31, -1, 1, "Connect"},
    {"French chosen, same system", 37, 96, "ru_RU.UTF-8", 37, 37, 96, "Se connecter"},
    {"French chosen, system now Ukrainian", 37, 96, "uk_UA.UTF-8", 129, -1, 129, "Підключитися"},
    {"French chosen, system now German", 37, 96, "de_DE.UTF-8", 31, -1, 42, "Connect"},
    {"French chosen, system never stored", 37, -1, "ko_KR.UTF-8", 37, 37, 66, "Se connecter"},
    {"unoffered choice applied as stored", 42, 31, "en_US.UTF-8", 42, 42, 31, "Connect"},
    {"damaged choice counts as none", -2, 96, "ru_RU.UTF-8", 96, -2, 96, "Подключиться"},
    {"first start, Thai system", -1, -1, "th_TH.UTF-8", 120, -1, 120, "เชื่อมต่อ"},
    {"first start, Khmer system", -1, -1, "km_KH.UTF-8", 23, -1, 23, "ភ្ជាប់"},
};

// A case's name in the test's: its words joined by underscores.
void PrintTo(const StartCase &c, std::ostream *os)
{
    // GoogleTest finds PrintTo through the namespace of StartCase. A comma and a space each become
    // an underscore: "first start, no locale" prints as "first_start__no_locale". The cast is
    // needed because isalnum is undefined for negative char values.
    for (const char *p = c.what; *p; ++p) {
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    }
}

class LanguageControllerStartCases : public ::testing::TestWithParam<StartCase> {};

TEST_P(LanguageControllerStartCases, ChoosesFromTheStoredChoiceAndTheSystemLanguage)
{
    const StartCase &c = GetParam();
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gui.conf"));
    {
        // The inner block destroys this core before the probe opens the same settings file, so the
        // two are never on it at once.
        XoqClientCore core(path);
        // "Fr" is a well-formed byte array but no decimal number, so the damage lies in the
        // content and not in the framing. With -1 neither branch runs and the key stays unwritten.
        if (c.language == -2) {
            core.dataLocal().saveEncryptedSetting(kLanguage, streamedBytes("Fr"));
        } else if (c.language >= 0) {
            core.dataLocal().saveValueSetting(kLanguage, c.language);
        }
        if (c.systemLanguage >= 0) {
            core.dataLocal().saveValueSetting(kSystemLanguage, c.systemLanguage);
        }
    }
    const QMap<QString, QString> seen = startUnder(path, c.locale);
    // A key the probe did not print yields an empty string here, so a start that died early fails
    // these comparisons instead of passing unnoticed.
    EXPECT_EQ(seen.value("current"), QString::number(c.current));
    EXPECT_EQ(seen.value("text"), QString::fromUtf8(c.text));
    // The damaged value is left where it is: it reads as 0, which is no language.
    const QString languageAfter = c.languageAfter == -1   ? QStringLiteral("none")
                                  : c.languageAfter == -2 ? QStringLiteral("0")
                                                          : QString::number(c.languageAfter);
    EXPECT_EQ(seen.value("language"), languageAfter);
    EXPECT_EQ(seen.value("SysLanguage"), QString::number(c.systemLanguageAfter));
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageControllerStartCases, ::testing::ValuesIn(kStartCases));

TEST(LanguageControllerStart, ChoiceSurvivesARestartOnTheSameSystem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gui.conf"));
    // The probe takes a row and not a language number; French is at row 4 of the offered list.
    const QString french = QString::number(kOffered.indexOf(QLocale::French));
    EXPECT_EQ(startUnder(path, "ru_RU.UTF-8", {french}).value("current"), "37");
    // No row is passed this time, so 37 can only come from the settings. The Russian locale must
    // be the same as before, since a changed system language would discard the choice.
    const QMap<QString, QString> seen = startUnder(path, "ru_RU.UTF-8");
    EXPECT_EQ(seen.value("current"), "37");
    EXPECT_EQ(seen.value("text"), "Se connecter");
}

// In-process: a controller over settings of its own that start in English.
class LanguageControllerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        local().saveValueSetting(kLanguage, QLocale::English);
        // Storing the real system language makes the controller see an unchanged system and keep
        // English on any machine. Both values must be written before the controller is built, as
        // it chooses its language then.
        local().saveValueSetting(kSystemLanguage, QLocale::system().language());
        m_controller = std::make_unique<AppLanguageController>(kOffered);
        ASSERT_EQ(m_controller->currentLanguage(), QLocale::English);
    }
    void TearDown() override { m_controller.reset(); }
    XoqDataLocal &local() { return m_core.core().dataLocal(); }

    // Declared before the controller so that it is built first and destroyed last; the controller
    // works on this core's settings for its whole life.
    TestClientCore m_core;
    std::unique_ptr<AppLanguageController> m_controller;
};

TEST_F(LanguageControllerTest, ModelListsTheOfferedLanguagesInOrder)
{
    LanguagesModel *model = m_controller->languagesModel();
    // ASSERT, so that a model with fewer rows is not asked for rows it lacks.
    ASSERT_EQ(model->rowCount(), kOffered.size());
    for (int row = 0; row < kOffered.size(); ++row) {
        EXPECT_EQ(model->language(row), kOffered[row]);
    }
}

TEST_F(LanguageControllerTest, RowsInRangeAreChosenOthersIgnored)
{
    const struct {
        int row;
        QLocale::Language expected; // AnyLanguage: ignored, English stays
    } cases[] = {
        {4, QLocale::French},       {2, QLocale::Russian},     {3, QLocale::Ukrainian},
        {1, QLocale::Chinese},      {7, QLocale::Khmer},       {0, QLocale::English},
        {-1, QLocale::AnyLanguage}, {8, QLocale::AnyLanguage}, {1000, QLocale::AnyLanguage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // Every case starts from English. The spy is created after this reset, so a retranslation
        // caused by going back to English is not counted.
        m_controller->setCurrentLanguage(QLocale::English);
        QSignalSpy retranslated(m_controller.get(), &AppLanguageController::appRetranslated);
        MessageCapture log;
        m_controller->setCurrentLanguageIndex(c.row);
        if (c.expected == QLocale::AnyLanguage) {
            EXPECT_EQ(m_controller->currentLanguage(), QLocale::English);
            EXPECT_EQ(storedNumber(local(), kLanguage), QLocale::English);
            EXPECT_EQ(retranslated.count(), 0);
            EXPECT_TRUE(log.contains(QtWarningMsg, QStringLiteral("No interface language")));
        } else {
            EXPECT_EQ(m_controller->currentLanguage(), c.expected);
            EXPECT_EQ(storedNumber(local(), kLanguage), c.expected);
            // Row 0 picks the language already in use: it is stored, but nothing is retranslated.
            EXPECT_EQ(retranslated.count(), c.expected == QLocale::English ? 0 : 1);
        }
    }
}

TEST_F(LanguageControllerTest, CurrentLanguageIsStoredAgainButNotReapplied)
{
    // With the key removed, a 31 found afterwards can only have been written by the call below.
    local().removeSetting(kLanguage);
    QSignalSpy retranslated(m_controller.get(), &AppLanguageController::appRetranslated);
    m_controller->setCurrentLanguage(QLocale::English);
    EXPECT_EQ(retranslated.count(), 0);
    EXPECT_EQ(storedNumber(local(), kLanguage), QLocale::English);
}

TEST_F(LanguageControllerTest, RetranslatesTheApplicationAndBackToEnglish)
{
    // The lookup key must match the translation source exactly, including the line break and the
    // space after it.
    const char *const source = "Bug report was sent\n successfully";
    QSignalSpy retranslated(m_controller.get(), &AppLanguageController::appRetranslated);
    m_controller->setCurrentLanguage(QLocale::French);
    ASSERT_EQ(retranslated.count(), 1);
    EXPECT_EQ(QCoreApplication::translate("QObject", source),
              QString::fromUtf8("Le rapport de bug a été\n envoyé avec succès"));
    // The brand's result texts are read through the same translation.
    EXPECT_TRUE(AppProperties()
                    .bugReportProperties()
                    .resultText(QStringLiteral("7"))
                    .startsWith(QCoreApplication::translate("QObject", source)));
    m_controller->setCurrentLanguage(QLocale::English);
    // The spy counts on from the French change, so two means one signal for each switch.
    EXPECT_EQ(retranslated.count(), 2);
    EXPECT_EQ(QCoreApplication::translate("QObject", source), QString::fromUtf8(source));
}

TEST(ReadLanguageFromStream, ReadsTheDecimalTextOfOneByteArray)
{
    const struct {
        QByteArray bytes;
        int expected;
    } cases[] = {
        {streamedBytes("129"), 129},
        {streamedBytes("31"), 31},
        {streamedBytes(""), 0},
        {streamedBytes("Fr"), 0},
        {streamedBytes("37x"), 0},
        {QByteArray::fromHex("ffffffff"), 0},        // the null array
        {QByteArray::fromHex("00000005") + "12", 0}, // cut off
        {QByteArray(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        QDataStream stream(c.bytes);
        // No case expects -7, so a 0 afterwards proves that the function wrote the result even for
        // unreadable input.
        int value = -7;
        QDataStream &same = readLanguageFromStream(stream, value);
        EXPECT_EQ(&same, &stream);
        EXPECT_EQ(value, c.expected);
    }
    // Two values in a row: each call takes exactly one.
    QDataStream two(streamedBytes("96") + streamedBytes("23"));
    // If the first call took too few or too many bytes, the second would start at the wrong place
    // and miss 23.
    int first = 0;
    int second = 0;
    readLanguageFromStream(readLanguageFromStream(two, first), second);
    EXPECT_EQ(first, 96);
    EXPECT_EQ(second, 23);
}

TEST(Translations, QtFindsTheFileOfEveryOfferedLanguage)
{
    const QMap<QLocale::Language, QString> files = {
        {QLocale::English, "xoqChainVPNClient_en.qm"},
        {QLocale::Chinese, "xoqChainVPNClient_zh.qm"},
        {QLocale::Russian, "xoqChainVPNClient_ru_RU.qm"},
        {QLocale::Ukrainian, "xoqChainVPNClient_uk_UA.qm"},
        {QLocale::French, "xoqChainVPNClient_fr_FR.qm"},
        {QLocale::Korean, "xoqChainVPNClient_ko_KR.qm"},
        {QLocale::Thai, "xoqChainVPNClient_th_TH.qm"},
        {QLocale::Khmer, "xoqChainVPNClient_km_KH.qm"},
    };
    // Equal sizes, together with the lookup of each offered language below, rule out a language
    // without an entry and an entry for one not offered.
    ASSERT_EQ(files.size(), kOffered.size());
    for (QLocale::Language language : kOffered) {
        SCOPED_TRACE(QLocale::languageToString(language).toStdString());
        QTranslator translator;
        // Qt tries the full locale name first and then shorter ones: Russian is found as ru_RU,
        // while English falls back to en. The path checked below shows which file was taken.
        ASSERT_TRUE(
            translator.load(QLocale(language), "xoqChainVPNClient", "_", ":/translations/", ".qm"));
        EXPECT_EQ(translator.filePath(), ":/translations/" + files.value(language));
    }
    QTranslator german;
    EXPECT_FALSE(
        german.load(QLocale(QLocale::German), "xoqChainVPNClient", "_", ":/translations/", ".qm"));
}

} // namespace
