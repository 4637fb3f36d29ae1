// Configuration files: a table of small fixture files written to a temporary base folder, each
// with the lookups it must answer, plus the base folder, name and locale rules.
#include "c_log_capture.h"
#include "temp_dir.h"
#include "xoq_config.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One lookup and its answer. A missing parameter (nullptr) and a present one with an empty value
// ("") are different results.
struct Expect {
    const char *section;
    const char *name;
    const char *value; // nullptr: the parameter is missing
};

// One configuration file with its lookups. The text is written to disk as it stands, so its line
// ends and blanks are part of the case.
struct Fixture {
    const char *label;
    const char *text;
    std::vector<Expect> expect;
    const char *logged; // a message the file must log, or nullptr
};

// clang-format off
const std::vector<Fixture> kFixtures = {
    {"comments and blank lines are skipped, a trailing # belongs to the value",
     "  # a comment\n\n[s]\na = 1 # note\n", {{"s", "a", "1 # note"}}, nullptr},
    {"separators between name and value",
     "[s]\nk1=value\nk2 value\nk3 \t= value  \n", {{"s", "k1", "value"}, {"s", "k2", "value"}, {"s", "k3", "value"}}, nullptr},
    {"a tab before the name makes the name empty",
     "[s]\n\tkey value\n", {{"s", "", "key value"}, {"s", "key", nullptr}}, nullptr},
    {"CR LF and lone CR end lines, runs of them collapse",
     "[s]\r\na=1\r\r\n\nb=2\rc=3\n", {{"s", "a", "1"}, {"s", "b", "2"}, {"s", "c", "3"}}, nullptr},
    {"the last line counts without a line end",
     "[s]\nk = v", {{"s", "k", "v"}}, nullptr},
    {"a parameter before the first section is dropped",
     "k = v\n[s]\nj = w\n", {{"s", "k", nullptr}, {"s", "j", "w"}}, "Can't add param to a tree without current section"},
    {"a header with blanks after the bracket is a parameter",
     "[s]\n[t] \nk = v\n", {{"t", "k", nullptr}, {"s", "k", "v"}, {"s", "[t]", ""}}, nullptr},
    {"the later section and the later parameter win, an earlier same-named section is searched",
     "[s]\nk = first\nonly = here\n[s]\nk = second\nk = third\n", {{"s", "k", "third"}, {"s", "only", "here"}}, nullptr},
    {"names are exact and case-sensitive",
     "[Net]\nKey = v\n", {{"net", "Key", nullptr}, {"Net", "key", nullptr}, {"Net", "Key", "v"}}, nullptr},
    {"an empty array is dropped",
     "[s]\nlist = []\n", {{"s", "list", nullptr}}, "Empty array!"},
    {"an over-long name is cut to 63 characters",
     "[s]\nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn = v\n",
     {{"s", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "v"}}, "Too long param name in config, 70 is more than 63 maximum"},
    {"an empty file",
     "", {{"s", "k", nullptr}}, nullptr},
};
// clang-format on

class ConfigTest : public ::testing::Test {
  protected:
    // The base folder is state of the config module, not of an opened file, so each test first
    // points it at its own temporary folder.
    void SetUp() override { ASSERT_EQ(xoq_config_init(m_dir.path().c_str()), 0); }

    // Writes the file with its ".cfg" ending but opens it by the bare name, since
    // xoq_config_open() adds the ending itself. The caller closes the result.
    xoq_config_t *open(const std::string &name, const std::string &text)
    {
        m_dir.write(name + ".cfg", text);
        return xoq_config_open(name.c_str());
    }

    TempDir m_dir;
};

TEST_F(ConfigTest, FixtureFiles)
{
    int n = 0;
    for (const Fixture &f : kFixtures) {
        SCOPED_TRACE(f.label);
        // A new capture for each fixture, so that a message logged for an earlier file can't
        // satisfy this one's check.
        xoq_test::CLogCapture log;
        // The running number gives each fixture a file of its own.
        xoq_config_t *cfg = open("fixture" + std::to_string(n++), f.text);
        ASSERT_NE(cfg, nullptr);
        for (const Expect &e : f.expect) {
            const char *got = xoq_config_get_str(cfg, e.section, e.name);
            if (e.value) {
                // Fatal, so that a missing parameter isn't passed on to the text comparison.
                ASSERT_NE(got, nullptr) << "[" << e.section << "] " << e.name;
                EXPECT_STREQ(got, e.value);
            } else {
                EXPECT_EQ(got, nullptr) << "[" << e.section << "] " << e.name;
            }
        }
        if (f.logged) {
            EXPECT_TRUE(log.contains(f.logged)) << log.text();
        }
        xoq_config_close(cfg);
    }
}

TEST_F(ConfigTest, Arrays)
{
    xoq_config_t *cfg = open("arrays", "[net]\nlist = [ a, b ,c ]\ngaps = [a,,b]\nplain = x\n");
    ASSERT_NE(cfg, nullptr);
    // Blanks around items are trimmed and empty items are skipped: "[a,,b]" yields two items, not
    // three.
    struct Row {
        const char *name;
        std::vector<std::string> items;
    } rows[] = {{"list", {"a", "b", "c"}}, {"gaps", {"a", "b"}}};
    for (const Row &r : rows) {
        // Starts at a value no row expects, which shows that the call really writes the count.
        uint16_t count = 99;
        char **items = xoq_config_get_array(cfg, "net", r.name, &count);
        ASSERT_NE(items, nullptr) << r.name;
        ASSERT_EQ(count, r.items.size()) << r.name;
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(items[i], r.items[i]) << r.name << " item " << i;
        }
    }
    uint16_t count = 99;
    // A plain text isn't treated as an array of one item: the result is null and the count is set
    // to 0.
    EXPECT_EQ(xoq_config_get_array(cfg, "net", "plain", &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(xoq_config_get_str(cfg, "net", "list"), nullptr) << "an array is not a text";
    // The count pointer may be null when the parameter is missing.
    EXPECT_EQ(xoq_config_get_array(cfg, "net", "missing", nullptr), nullptr);
    xoq_config_close(cfg);
}

TEST_F(ConfigTest, TypedGettersAndDefaults)
{
    xoq_config_t *cfg =
        open("types", "[t]\n"
                      "yes = true\nupper = TRUE\nword = abc\n"
                      "half = 1.5\nneg = -7\nbig = 70000\nhuge = 99999999999999999999\n"
                      "u64 = 18446744073709551615\nsigned64 = -9000000000\n"
                      "unum = 4000000000\nuneg = -1\nspaced =   42\n");
    ASSERT_NE(cfg, nullptr);
    // Only the lower-case "true" counts as true here. "TRUE" is present but reads as false, and
    // being present it also keeps the default from applying.
    EXPECT_TRUE(xoq_config_get_bool(cfg, "t", "yes"));
    EXPECT_FALSE(xoq_config_get_bool(cfg, "t", "upper"));
    EXPECT_TRUE(xoq_config_get_bool_default(cfg, "t", "missing", true));
    EXPECT_FALSE(xoq_config_get_bool_default(cfg, "t", "upper", true)) << "present: no default";

    EXPECT_EQ(xoq_config_get_int32_default(cfg, "t", "word", 5), 0) << "present non-number is 0";
    EXPECT_EQ(xoq_config_get_int32_default(cfg, "t", "missing", 5), 5);
    EXPECT_EQ(xoq_config_get_int32(cfg, "t", "neg"), -7);
    // The number is read in a wider type and then narrowed: 70000 - 65536 gives 4464.
    EXPECT_EQ(xoq_config_get_int16(cfg, "t", "big"), static_cast<int16_t>(70000)) << "narrowed";
    // Negative text wraps into the unsigned range: -7 becomes 65536 - 7 = 65529.
    EXPECT_EQ(xoq_config_get_uint16(cfg, "t", "neg"), static_cast<uint16_t>(-7));
    // The twenty-digit value is beyond 64 bits too, so each signed getter stops at the maximum of
    // its own type.
    EXPECT_EQ(xoq_config_get_int32(cfg, "t", "huge"), INT32_MAX) << "clamped, not undefined";
    EXPECT_EQ(xoq_config_get_int64(cfg, "t", "signed64"), -9000000000LL);
    EXPECT_EQ(xoq_config_get_int64(cfg, "t", "huge"), INT64_MAX);
    // Wraps as in the 16-bit case, giving 2^64 - 7.
    EXPECT_EQ(xoq_config_get_uint64(cfg, "t", "neg"), static_cast<uint64_t>(-7));
    EXPECT_EQ(xoq_config_get_uint64_default(cfg, "t", "missing", 12), 12u);
    EXPECT_EQ(xoq_config_get_int16_default(cfg, "t", "missing", -3), -3);
    EXPECT_EQ(xoq_config_get_uint16_default(cfg, "t", "missing", 3), 3);
    EXPECT_EQ(xoq_config_get_int64_default(cfg, "t", "missing", -4), -4);

    EXPECT_EQ(xoq_config_get_uint32(cfg, "t", "unum"), 4000000000u);
    EXPECT_EQ(xoq_config_get_uint32(cfg, "t", "uneg"), 4294967295u) << "as \"%u\" reads -1";
    EXPECT_EQ(xoq_config_get_uint32(cfg, "t", "spaced"), 42u);
    EXPECT_EQ(xoq_config_get_uint32(cfg, "t", "word"), 0u);
    // Differs from the int32 getter above: there a present non-number gives 0, here it gives the
    // default. Making the getters alike would change what existing files yield.
    EXPECT_EQ(xoq_config_get_uint32_default(cfg, "t", "word", 9), 9u) << "no number read";
    EXPECT_EQ(xoq_config_get_uint32_default(cfg, "t", "unum", 9), 4000000000u);

    EXPECT_DOUBLE_EQ(xoq_config_get_double(cfg, "t", "half"), 1.5);
    EXPECT_DOUBLE_EQ(xoq_config_get_double_default(cfg, "t", "missing", 2.5), 2.5);
    EXPECT_STREQ(xoq_config_get_str_default(cfg, "t", "missing", "dflt"), "dflt");
    xoq_config_close(cfg);

    // A null configuration behaves like one in which the parameter is missing, so the default
    // applies.
    EXPECT_EQ(xoq_config_get_str(nullptr, "t", "yes"), nullptr);
    EXPECT_EQ(xoq_config_get_int32_default(nullptr, "t", "yes", 8), 8);
}

// A process in a locale with a decimal comma still reads "1.5" as 1.5.
TEST_F(ConfigTest, NumbersIgnoreTheProcessLocale)
{
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale() call may overwrite the text behind the returned pointer.
    std::string saved = previous ? previous : "C";
    // The second locale is tried only if the first isn't installed. A failed setlocale() changes
    // nothing, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    xoq_config_t *cfg = open("locale", "[t]\nhalf = 1.5\n");
    ASSERT_NE(cfg, nullptr);
    // A conversion that followed the locale would stop at the point and return 1.
    EXPECT_DOUBLE_EQ(xoq_config_get_double(cfg, "t", "half"), 1.5);
    xoq_config_close(cfg);
    // The locale belongs to the whole process, so tests that run later would otherwise inherit the
    // decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(ConfigTest, OverlongValueIsCut)
{
    xoq_test::CLogCapture log;
    // The value is shortened, not refused: of 1500 characters the first 1023 stay and the file
    // still opens.
    xoq_config_t *cfg = open("long", "[s]\nk = " + std::string(1500, 'v') + "\n");
    ASSERT_NE(cfg, nullptr);
    const char *v = xoq_config_get_str(cfg, "s", "k");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::strlen(v), 1023u);
    EXPECT_TRUE(log.contains("Too long param value in config, 1500 is more than 1023 maximum"));
    xoq_config_close(cfg);
}

TEST_F(ConfigTest, NamesAndFailures)
{
    xoq_test::CLogCapture log;
    std::filesystem::create_directories(m_dir.path() / "sub");
    m_dir.write("sub/inner.cfg", "[s]\nk = v\n");
    xoq_config_t *cfg = xoq_config_open("sub/inner");
    ASSERT_NE(cfg, nullptr) << "a subfolder of the base folder is fine";
    xoq_config_close(cfg);

    // The name of the temporary folder becomes part of the outside file's name, which keeps it
    // from clashing with other files in the shared parent folder.
    const std::string outside = m_dir.path().filename().string();
    m_dir.write("../" + outside + "-outside.cfg", "[s]\nk = v\n");
    // The escaping names lead to a file that exists, so only the name check can refuse them.
    const std::string escape = outside + "-outside";
    // The names climb out directly, climb out after a valid subfolder, are absolute, are empty, or
    // are just the parent folder. The second shows that looking at the start of a name isn't
    // enough.
    for (const std::string &name : {"../" + escape, "sub/../../" + escape,
                                    std::string("/etc/passwd"), std::string(), std::string("..")}) {
        EXPECT_EQ(xoq_config_open(name.c_str()), nullptr) << "'" << name << "'";
    }
    // The file lies beside the temporary folder, not in it, so the test removes it itself.
    std::filesystem::remove(m_dir.path().parent_path() / (outside + "-outside.cfg"));

    // A null name and a missing file both give null, but each logs its own message; the second
    // names the full path and the system's reason.
    EXPECT_EQ(xoq_config_open(nullptr), nullptr);
    EXPECT_TRUE(log.contains("Config name is NULL"));
    EXPECT_EQ(xoq_config_open("missing"), nullptr);
    EXPECT_TRUE(log.contains("Can't open config file '" + m_dir.path().string() +
                             "/missing.cfg' (No such file or directory)"))
        << log.text();
}

TEST_F(ConfigTest, BaseFolder)
{
    xoq_test::CLogCapture log;
    EXPECT_STREQ(xoq_config_path(), m_dir.path().c_str());
    EXPECT_EQ(xoq_config_init(nullptr), -1);
    // The last two bytes are one accented letter in UTF-8, both outside ASCII.
    EXPECT_EQ(xoq_config_init((m_dir / "caf\xc3\xa9").c_str()), -1);
    EXPECT_TRUE(log.contains("Supported only ASCII symbols for directory path"));
    // A path too long to store is refused, since a shortened one would point to a different
    // folder.
    EXPECT_EQ(xoq_config_init(("/" + std::string(300, 'a')).c_str()), -1) << "never cut";

    // None of the three levels exists yet, so init has to create the parents as well.
    const std::string nested = m_dir / "a/b/c";
    ASSERT_EQ(xoq_config_init(nested.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_STREQ(xoq_config_path(), nested.c_str());

    m_dir.write("plainfile", "x");
    // No folder can be created below a plain file, so this fails while making the folder and not
    // on a check of the name.
    EXPECT_EQ(xoq_config_init((m_dir / "plainfile/sub").c_str()), -1);
    EXPECT_STREQ(xoq_config_path(), nested.c_str()) << "a failure keeps the previous folder";
}

} // namespace
