// The logger: record format, the cut at 998 characters, thresholds, the writer thread under many
// callers, re-initialisation, files that disappear or are replaced by links, the idle queue bound.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/stat.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <locale.h>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "xoq_log.h"

namespace fs = std::filesystem;

namespace {

// A path that can't be opened gives an empty string and no error, so a test on a log file that was
// never made sees zero lines, not a failure here. Binary mode keeps every byte as it was written.
std::string readAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lines with their "\n" kept, so a missing line end shows.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The end lies one past the line feed, so each piece keeps it; a tail without one runs to
        // the end of the text. "a\nb" gives "a\n" and "b", and an empty text gives no lines at
        // all.
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The level tags and colour prefixes as the record format defines them, and the priority prefix
// a journal reads, in the journal's own spelling.
struct LevelStyle {
    // Each row is one accepted level. The tag carries its spaces on both sides because the file
    // line puts it straight after the time stamp. An empty colour means that the console line
    // equals the file line.
    unsigned level;
    const char *tag;
    const char *colour;
    const char *priority;
};
/* clang-format off */
const LevelStyle kLevels[] = {
    {0, " [DBG] ", "\x1b[0;37;40m", SD_DEBUG},
    {1, " [INF] ", "\x1b[1;32;40m", SD_INFO},
    {2, " [ * ] ", "\x1b[0;32;40m", SD_NOTICE},
    {3, " [MSG] ", "\x1b[1;33;40m", SD_NOTICE},
    {4, " [XOQ] ", "\x1b[0;36;40m", SD_INFO},
    {5, " [WRN] ", "\x1b[1;35;40m", SD_WARNING},
    {6, " [ATT] ", "\x1b[1;36;40m", SD_WARNING},
    {7, " [ERR] ", "\x1b[1;31;40m", SD_ERR},
    {8, " [ ! ] ", "\x1b[1;37;41m", SD_CRIT},
    {9, " [---] ", "", SD_INFO},
    {12, " [---] ", "", SD_INFO},
    {15, " [---] ", "", SD_INFO},
};
/* clang-format on */

const std::regex kStamp(R"(^\[\d\d/\d\d/\d\d-\d\d:\d\d:\d\d\])");

// Fixture that points the process-wide logger at a console in memory and a log file in a fresh
// temporary folder. It does not start the writer: a test calls init itself, which lets some log
// before that or expect init to fail.
class LogTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_folder = m_dir / "logs" / "day";
        m_path = m_folder / "app.log";
        fs::create_directories(m_folder);
        // The stream allocates and grows the buffer itself and stores its address and length in
        // these two members on each fflush or fclose.
        m_console = open_memstream(&m_consoleBuf, &m_consoleLen);
        ASSERT_NE(m_console, nullptr);
        xoq_log_set_console(m_console);
        // The format tests read the whole line, as a terminal gets it.
        xoq_log_set_console_style(XOQ_LOG_CONSOLE_TERMINAL);
        // With the threshold at 0, debug records are written too, so a test has to raise it to see
        // anything filtered.
        xoq_log_set_level(0);
    }

    void TearDown() override
    {
        // The writer must stop before its console is taken away: it may still hold lines for
        // m_console, which is closed below.
        xoq_log_deinit();
        xoq_log_set_console(nullptr);
        xoq_log_set_console_style(XOQ_LOG_CONSOLE_AUTO);
        xoq_log_set_level(0);
        fclose(m_console);
        // The buffer of a memory stream belongs to the caller, and it may be freed only after
        // fclose, which can still write to it.
        free(m_consoleBuf);
    }

    // The result is handed back unasserted, so that tests can also expect the -1 of a refused
    // path.
    int init(const fs::path &path) { return xoq_log_init("test", path.c_str(), m_folder.c_str()); }

    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    void flush() { ASSERT_EQ(xoq_log_flush(), 0); }

    // Valid once the writer is idle: after xoq_log_flush or xoq_log_deinit.
    std::vector<std::string> consoleLines()
    {
        // Without this fflush the buffer and length could be older than what was last written. The
        // text is never reset, so the result holds each console line since SetUp.
        fflush(m_console);
        return splitLines(std::string(m_consoleBuf, m_consoleLen));
    }

    std::vector<std::string> fileLines(const fs::path &path) { return splitLines(readAll(path)); }

    // Characters before the message on a line of this level and module tag.
    size_t headerLength(unsigned level, const char *tag)
    {
        // The length is measured by writing an empty record and taking off its line feed. For
        // level 12 and tag "cut" that is 19 for the stamp, 7 for " [---] " and 6 for "[cut] ", so
        // 32; level 7 has 10 more for its colour. The probe record stays in the file and on the
        // console and counts in later line totals.
        size_t before = consoleLines().size();
        xoq_log_write(tag, level, "%s", "");
        flush();
        std::vector<std::string> lines = consoleLines();
        EXPECT_EQ(lines.size(), before + 1);
        return lines.back().size() - 1;
    }

    TempDir m_tmp;
    // Built from m_tmp, so m_tmp must stay declared above it: members are initialised in the order
    // of their declaration.
    const fs::path m_dir = m_tmp.path();
    fs::path m_folder, m_path;
    FILE *m_console = nullptr;
    char *m_consoleBuf = nullptr;
    size_t m_consoleLen = 0;
};

TEST_F(LogTest, EveryLevelHasItsTagAndTheConsoleAloneItsColour)
{
    ASSERT_EQ(init(m_path), 0);
    for (const LevelStyle &style : kLevels) {
        xoq_log_write("xoq_config", style.level, "Config name is %s", "NULL");
    }
    flush();

    std::vector<std::string> file = fileLines(m_path);
    std::vector<std::string> console = consoleLines();
    ASSERT_EQ(file.size(), std::size(kLevels));
    ASSERT_EQ(console.size(), std::size(kLevels));
    for (size_t i = 0; i < file.size(); i++) {
        SCOPED_TRACE(kLevels[i].level);
        EXPECT_TRUE(std::regex_search(file[i], kStamp)) << file[i];
        // The stamp "[mm/dd/yy-HH:MM:SS]" is 19 characters long, so the comparison starts at the
        // space before the level tag.
        EXPECT_EQ(file[i].substr(19),
                  std::string(kLevels[i].tag) + "[xoq_config] Config name is NULL\n");
        // The whole line is compared, so nothing, such as a colour reset, may follow the message
        // on the console.
        EXPECT_EQ(console[i], kLevels[i].colour + file[i]);
    }
}

TEST_F(LogTest, AJournalGetsThePriorityAndNeitherColourNorTimeStamp)
{
    xoq_log_set_console_style(XOQ_LOG_CONSOLE_JOURNAL);
    ASSERT_EQ(init(m_path), 0);
    for (const LevelStyle &style : kLevels) {
        xoq_log_write("xoq_config", style.level, "Config name is %s", "NULL");
    }
    flush();

    std::vector<std::string> file = fileLines(m_path);
    std::vector<std::string> console = consoleLines();
    ASSERT_EQ(console.size(), std::size(kLevels));
    for (size_t i = 0; i < console.size(); i++) {
        SCOPED_TRACE(kLevels[i].level);
        // In the file the tag's first space parts it from the stamp; a journal line has no stamp,
        // so that space goes as well. An error reads "<3>[ERR] [xoq_config] Config name is NULL".
        EXPECT_EQ(console[i], kLevels[i].priority + std::string(kLevels[i].tag).substr(1) +
                                  "[xoq_config] Config name is NULL\n");
        // The file keeps its own format whatever the console gets.
        EXPECT_TRUE(std::regex_search(file[i], kStamp)) << file[i];
    }
}

// The console stream decides by itself: a pipe or a file is read as a journal, a terminal gets
// its colours.
TEST_F(LogTest, TheConsoleStyleFollowsWhetherTheConsoleIsATerminal)
{
    int master = -1;
    int slave = -1;
    // A pseudo terminal gives a real terminal device without a user: what the logger writes to the
    // slave end is read back from the master end.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    FILE *terminal = fdopen(slave, "w");
    ASSERT_NE(terminal, nullptr);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    FILE *pipeIn = fdopen(pipeEnds[1], "w");
    ASSERT_NE(pipeIn, nullptr);
    // SetUp forces the terminal style, which would hide the decision under test.
    xoq_log_set_console_style(XOQ_LOG_CONSOLE_AUTO);
    ASSERT_EQ(init(m_path), 0);

    // Each row pairs the stream given to the logger with the descriptor its output comes out of.
    // Only the start of the line is compared: the terminal row has a changing time stamp after its
    // first bracket, and a terminal may also turn the line feed into two characters.
    const struct {
        const char *name;
        FILE *console;
        int readEnd;
        std::string start;
    } rows[] = {
        {"terminal", terminal, master, "\x1b[1;31;40m["},
        {"pipe", pipeIn, pipeEnds[0], SD_ERR "[ERR] [auto] seen\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The console is swapped while the writer runs, so the style has to be worked out for the
        // new stream and not just once at init.
        xoq_log_set_console(row.console);
        xoq_log_write("auto", XOQ_LOG_ERROR, "seen");
        flush();
        char buf[256];
        ssize_t n = read(row.readEnd, buf, sizeof buf);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(buf, size_t(n)).substr(0, row.start.size()), row.start);
    }
    // The writer is still running here and goes on until TearDown, so it must be given another
    // console before these streams are closed.
    xoq_log_set_console(m_console);
    fclose(pipeIn);
    close(pipeEnds[0]);
    fclose(terminal);
    close(master);
}

TEST_F(LogTest, TimeStampIsTheLocalDateAndTime)
{
    ASSERT_EQ(init(m_path), 0);
    auto stamp_of = [](time_t t) {
        struct tm local;
        char text[32];
        localtime_r(&t, &local);
        strftime(text, sizeof text, "[%m/%d/%y-%H:%M:%S]", &local);
        return std::string(text);
    };
    // The clock is read on both sides of the call because the second may change in between. The
    // stamp passes if it matches any second of that span: with 100 before and 101 after, both are
    // accepted.
    time_t before = time(nullptr);
    xoq_log_write("t", XOQ_LOG_INFO, "now");
    time_t after = time(nullptr);
    flush();
    std::string stamp = fileLines(m_path).at(0).substr(0, 19);
    bool in_range = false;
    for (time_t t = before; t <= after; t++) {
        in_range = in_range || stamp == stamp_of(t);
    }
    EXPECT_TRUE(in_range) << stamp;
}

TEST_F(LogTest, TimeStampKeepsTheCFormatUnderAnotherLocale)
{
    const char *candidates[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "en_GB.UTF-8"};
    const char *chosen = nullptr;
    for (const char *name : candidates) {
        // Asking for a locale object shows whether the locale is installed without changing the
        // locale of the process.
        locale_t probe = newlocale(LC_TIME_MASK, name, (locale_t)0);
        if (probe != (locale_t)0) {
            freelocale(probe);
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        GTEST_SKIP() << "no locale other than C is installed";
    }
    // Copied into a string because the next setlocale call may overwrite the text that the
    // returned pointer refers to.
    std::string saved = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, chosen);
    ASSERT_EQ(init(m_path), 0);
    xoq_log_write("t", XOQ_LOG_INFO, "now");
    flush();
    // Restored only after the flush, so that both the call and the writer thread's work on the
    // record happen under the other locale.
    setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(std::regex_search(fileLines(m_path).at(0), kStamp));
}

TEST_F(LogTest, ThresholdLevelRangeAndNullTagDecideWhatIsWritten)
{
    ASSERT_EQ(init(m_path), 0);
    // The previous threshold was 0, so the returned 7 is the new value and not the one replaced.
    EXPECT_EQ(xoq_log_set_level(7), 7u);
    EXPECT_EQ(xoq_log_get_level(), 7u);
    // Levels 0 to 6 fall below the threshold, and 16 and 17 lie above the accepted range, which
    // leaves the nine lines from 7 to 15.
    for (unsigned level = 0; level <= 17; level++) {
        xoq_log_write("lvl", level, "level %u", level);
    }
    // A null tag drops the record; the count of nine below would show it otherwise.
    xoq_log_write(nullptr, XOQ_LOG_FATAL, "no tag");
    flush();

    std::vector<std::string> lines = fileLines(m_path);
    ASSERT_EQ(lines.size(), 9u); // 7 to 15
    for (unsigned level = 7; level <= 15; level++) {
        // Level 7 is the first line written, so a level's line sits at its number minus 7.
        EXPECT_NE(lines[level - 7].find("[lvl] level " + std::to_string(level) + "\n"),
                  std::string::npos);
    }
    // Without a colour the console line is the file line.
    EXPECT_EQ(consoleLines().at(12 - 7), lines[12 - 7]);
    EXPECT_NE(lines[12 - 7].find(" [---] [lvl]"), std::string::npos);
}

TEST_F(LogTest, MessageIsCutExactlyAtTheLineBudget)
{
    ASSERT_EQ(init(m_path), 0);
    struct Case {
        // The budget of 998 includes the header and the line feed. At level 12 the header is 32:
        // extra -1 gives 965 characters, and 32 + 965 + 1 is exactly 998, so nothing is cut. Extra
        // 0 gives one more, and the message is cut to 962 characters followed by "..." and the
        // line feed.
        unsigned level;
        int extra; // message length minus the room left after the header
        bool cut;
    };
    const Case cases[] = {
        {12, -1, false}, {12, 0, true}, {12, 4000, true}, {7, -1, false}, {7, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " extra " << c.extra);
        // Measured per level, because the colour counts against the budget: at level 7 the header
        // is 42 and only 955 message characters fit.
        size_t header = headerLength(c.level, "cut");
        std::string message(998 - header + c.extra, 'x');
        xoq_log_write("cut", c.level, "%s", message.c_str());
        flush();
        std::string line = consoleLines().back();
        ASSERT_EQ(line.size(), 998u);
        if (c.cut) {
            EXPECT_EQ(line.substr(header), std::string(994 - header, 'x') + "...\n");
        } else {
            EXPECT_EQ(line.substr(header), message + "\n");
        }
        std::string colour = c.level == 7 ? "\x1b[1;31;40m" : "";
        // The cut is made for the console line and the file gets the same text without the colour,
        // so a full line of level 7 takes 988 characters in the file.
        EXPECT_EQ(fileLines(m_path).back(), line.substr(colour.size()));
    }
}

TEST_F(LogTest, ControlCharactersInTheMessageAreEscaped)
{
    ASSERT_EQ(init(m_path), 0);
    // The literals are split after "\x9b" where digits follow, since a hex escape takes in as many
    // hex digits as it finds and would swallow the "31". The string with control bytes is given
    // its length explicitly.
    const struct {
        const char *name;
        std::string message;
        std::string written;
    } rows[] = {
        {"line feed forging a record", "ok\n[01/01/26-00:00:00] [ERR] [x] forged",
         "ok\\n[01/01/26-00:00:00] [ERR] [x] forged"},
        {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
        {"terminal escape sequence", "\x1b]0;title\x07\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
        {"other C0 and DEL", std::string("\x01\x1f\x7f", 3), "\\x01\\x1f\\x7f"},
        {"UTF-8 characters stay", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0"},
        {"C1 control in UTF-8",
         "\xc2\x9b"
         "31m",
         "\\xc2\\x9b"
         "31m"},
        {"lone bytes that are no UTF-8", "\x9b\xff\xc3", "\\x9b\\xff\\xc3"},
        {"overlong and surrogate forms", "\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},
        {"backslash and printable text unchanged", "C:\\dir ~!", "C:\\dir ~!"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        xoq_log_write("esc", 12, "%s", row.message.c_str());
        flush();
        std::vector<std::string> lines = fileLines(m_path);
        EXPECT_EQ(lines.back().substr(19), " [---] [esc] " + row.written + "\n");
    }
    // A zero byte can't be a row of the table, because "%s" would end at it. "%c" puts it inside
    // the formatted message, and the "b" after it must still be written.
    xoq_log_write("esc", 12, "a%cb", 0);
    flush();
    EXPECT_EQ(fileLines(m_path).back().substr(19), " [---] [esc] a\\x00b\n");
    // One line for each row and one for the zero byte: a line feed let through unescaped would
    // make more.
    EXPECT_EQ(fileLines(m_path).size(), std::size(rows) + 1) << "one line per record";
}

TEST_F(LogTest, CutNeverSplitsAnEscapeOrACharacter)
{
    ASSERT_EQ(init(m_path), 0);
    const size_t header = headerLength(12, "cut");
    // The unit after the filler would end past the last character before "...".
    for (const std::string unit : {"\n", "\x1b", "\xe2\x82\xac"}) {
        SCOPED_TRACE(unit);
        // With a header of 32 the text before "..." may take 962 characters, and the filler takes
        // 961 of them. The one place left is too small for each unit: an escaped line feed needs
        // 2, an escaped ESC 4, and the euro sign is 3 bytes. The unit must be dropped whole, which
        // leaves a line of 997.
        std::string filler(994 - header - 1, 'x');
        // The 50 characters at the end force the cut. Without them the unit would still fit the
        // full budget of 998, and nothing would be shortened.
        xoq_log_write("cut", 12, "%s%s%s", filler.c_str(), unit.c_str(),
                      std::string(50, 'y').c_str());
        flush();
        EXPECT_EQ(consoleLines().back().substr(header), filler + "...\n");
    }
}

TEST_F(LogTest, TagTooLongForTheBudgetStaysInsideTheLine)
{
    ASSERT_EQ(init(m_path), 0);
    // The tag alone is longer than a whole line, so the cut falls inside the header and none of
    // the message is left. The second record checks the same with an empty message.
    std::string tag(2000, 'm');
    xoq_log_write(tag.c_str(), XOQ_LOG_ERROR, "hello");
    xoq_log_write(tag.c_str(), XOQ_LOG_ERROR, "%s", "");
    flush();
    for (const std::string &line : fileLines(m_path)) {
        EXPECT_LE(line.size(), 998u);
        EXPECT_EQ(line.back(), '\n');
        EXPECT_NE(line.find(" [ERR] [mmm"), std::string::npos);
    }
    // The console line has the colour as well and fills the budget exactly, so its "..." and line
    // feed take places 994 to 997.
    EXPECT_EQ(consoleLines().at(0).size(), 998u);
    EXPECT_EQ(consoleLines().at(0).substr(994), "...\n");
}

TEST_F(LogTest, TagWidthBelowHundredIsKeptAndNeverChangesTheFormat)
{
    ASSERT_EQ(init(m_path), 0);
    // 99 is the largest width accepted. 100 is refused with a text on stderr that has no line end,
    // and the earlier value stays.
    xoq_log_set_tag_width(99);
    EXPECT_EQ(xoq_log_get_tag_width(), 99u);
    testing::internal::CaptureStderr();
    xoq_log_set_tag_width(100);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't set width 100");
    EXPECT_EQ(xoq_log_get_tag_width(), 99u);
    xoq_log_write("ab", XOQ_LOG_INFO, "m");
    flush();
    // The two-letter tag is not padded, although the width is 99.
    EXPECT_EQ(fileLines(m_path).at(0).substr(19), " [INF] [ab] m\n");
}

TEST_F(LogTest, ManyThreadsLoseNoLineAndSplitNone)
{
    ASSERT_EQ(init(m_path), 0);
    const int kThreads = 8;
    const int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        // The thread number is captured by value, since the loop changes its variable while the
        // thread runs.
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; i++) {
                // The levels run from 0 to 8, the ones with a tag and a colour of their own; the
                // pattern and the console check below rely on that.
                xoq_log_write("mt", (unsigned)(i % 9), "thread %d line %d %s", t, i,
                              "abcdefghijklmnopqrstuvwxyz0123456789");
            }
        });
    }
    for (std::thread &th : threads) {
        th.join();
    }
    // Stopping without a flush first checks that the stop itself writes out what is still queued.
    xoq_log_deinit();

    const std::regex whole(
        R"(^\[\d\d/\d\d/\d\d-\d\d:\d\d:\d\d\] \[(DBG|INF| \* |MSG|XOQ|WRN|ATT|ERR| ! )\] )"
        R"(\[mt\] thread (\d+) line (\d+) abcdefghijklmnopqrstuvwxyz0123456789\n$)");
    // For each thread, the number its next line must have. Lines of different threads may mix
    // freely, but each thread must count 0, 1, 2 and so on. Together with the total of 4000 this
    // rules out lost, repeated and reordered lines.
    std::vector<int> next(kThreads, 0);
    std::vector<std::string> lines = fileLines(m_path);
    ASSERT_EQ(lines.size(), size_t(kThreads * kLines));
    for (const std::string &line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
        int t = std::stoi(m[2]);
        ASSERT_EQ(std::stoi(m[3]), next[t]) << "lines of one thread keep their order";
        next[t]++;
    }
    std::vector<std::string> console = consoleLines();
    ASSERT_EQ(console.size(), lines.size());
    for (const std::string &line : console) {
        // Each of these levels has a colour, so a console line that starts with anything else is a
        // piece of a broken one.
        ASSERT_EQ(line[0], '\x1b');
    }
}

// A console that, for every line it takes, has another thread queue one more record before the
// writer can look at its queue again: the queue never runs empty while it feeds.
class FeedingConsole {
  public:
    // The logging thread starts here, before the stream exists. That works because it does not use
    // m_stream and sleeps until the first write asks for a record.
    FeedingConsole() : m_logger([this] { log(); })
    {
        cookie_io_functions_t io{};
        // Runs on whichever thread flushes the stream, which is the logger's writer while it runs.
        // It reports the full size as taken, so that stdio sees neither an error nor a short
        // write.
        io.write = [](void *self, const char *, size_t size) -> ssize_t {
            static_cast<FeedingConsole *>(self)->askForOneMore();
            return ssize_t(size);
        };
        m_stream = fopencookie(this, "w", io);
    }
    ~FeedingConsole()
    {
        // The order matters: feeding ends first so that a writer waiting in askForOneMore is let
        // go, then the logging thread is told to quit and joined. The stream is closed last; a
        // write that fclose still makes returns at once, because feeding is off.
        stopFeeding();
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // Set under the lock, so the logging thread can't check the flag, miss the
            // notification and then sleep for good.
            m_quit = true;
        }
        m_changed.notify_all();
        m_logger.join();
        fclose(m_stream);
    }
    FILE *stream() const { return m_stream; }
    void waitUntilFed(int times)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_served >= times; });
    }
    void stopFeeding()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_feeding = false;
        m_changed.notify_all();
    }

  private:
    void askForOneMore()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        if (!m_feeding) {
            return;
        }
        // Each call takes a number and waits until that many records have been queued. The third
        // call takes 3 and returns once m_served is 3, so its record is in the queue before the
        // writer goes on. The end of feeding also releases it.
        const int mine = ++m_asked;
        m_changed.notify_all();
        m_changed.wait(hold, [&] { return m_served >= mine || !m_feeding; });
    }
    void log()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_changed.wait(hold, [&] { return m_quit || m_asked > m_served; });
            if (m_quit) {
                return;
            }
            // Logging happens without the lock: xoq_log_write can hold its caller back until the
            // writer makes room, and the writer itself needs m_lock in askForOneMore. Holding it
            // here could leave both waiting for each other.
            hold.unlock();
            xoq_log_write("feed", XOQ_LOG_INFO, "one more");
            hold.lock();
            // Counted only after the record has been handed over, which is what the waiting writer
            // relies on.
            ++m_served;
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_asked = 0;
    int m_served = 0;
    bool m_feeding = true;
    bool m_quit = false;
    FILE *m_stream = nullptr;
    // Must stay the last member: the thread starts on construction and uses the lock, the
    // condition and the counters declared above.
    std::thread m_logger;
};

TEST_F(LogTest, DeinitReturnsWhileAnotherThreadGoesOnLogging)
{
    auto feeder = std::make_unique<FeedingConsole>();
    ASSERT_NE(feeder->stream(), nullptr);
    xoq_log_set_console(feeder->stream());
    ASSERT_EQ(init(m_path), 0);
    xoq_log_write("feed", XOQ_LOG_INFO, "first");
    // Three rounds show that the feeding loop is going, so the stop below meets a queue that keeps
    // being refilled.
    feeder->waitUntilFed(3);

    std::promise<void> stopped;
    // The stop runs on a thread of its own, so that the test can limit its wait to 30 seconds
    // instead of hanging with it.
    std::thread stopper([&] {
        xoq_log_deinit();
        stopped.set_value();
    });
    // A stop that waits for an empty queue never returns here; the feeding ends after the wait
    // so that such a stop, too, returns and the test ends.
    const bool returned =
        stopped.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    feeder->stopFeeding();
    stopper.join();
    EXPECT_TRUE(returned) << "xoq_log_deinit waited for the logging to stop";
    feeder.reset();

    // What was queued after the stop is written by the next writer.
    xoq_log_set_console(m_console);
    ASSERT_EQ(init(m_path), 0);
    flush();
    std::vector<std::string> lines = fileLines(m_path);
    // "first" and at least the three records waited for. Opening the same path again appends, so
    // the lines of both writers are in it.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(lines[0].find("] first\n"), std::string::npos);
    for (size_t i = 1; i < lines.size(); i++) {
        ASSERT_NE(lines[i].find("[feed] one more\n"), std::string::npos) << lines[i];
    }
}

TEST_F(LogTest, FileAndFolderRemovedWhileRunningAreMadeAgain)
{
    struct Case {
        const char *what;
        bool whole_folder;
    };
    for (const Case &c : {Case{"file", false}, Case{"folder tree", true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(init(m_path), 0);
        xoq_log_write("del", XOQ_LOG_INFO, "before");
        flush();
        // A writer that just kept its file open would go on writing to the removed file, and
        // nothing would show under the path. "before" goes with the old file, so exactly the two
        // later records are expected.
        fs::remove_all(c.whole_folder ? m_dir / "logs" : m_path);
        xoq_log_write("del", XOQ_LOG_INFO, "after");
        xoq_log_write("del", XOQ_LOG_INFO, "again");
        flush();
        std::vector<std::string> lines = fileLines(m_path);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("] after\n"), std::string::npos);
        EXPECT_NE(lines[1].find("] again\n"), std::string::npos);
        xoq_log_deinit();
        fs::remove(m_path);
    }
}

TEST_F(LogTest, ReinitSwitchesFilesWhileOtherThreadsLog)
{
    const fs::path second = m_folder / "next.log";
    ASSERT_EQ(init(m_path), 0);
    const int kThreads = 4;
    const int kLines = 400;
    std::atomic<int> halfway{0};
    std::atomic<bool> switched{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; i++) {
                xoq_log_write("re", XOQ_LOG_INFO, "thread %d line %d", t, i);
                if (i == kLines / 2) {
                    halfway++;
                }
            }
            // The last record waits for the switch, so it has to land in the second file whatever
            // the timing of the others.
            while (!switched) {
                std::this_thread::yield();
            }
            xoq_log_write("re", XOQ_LOG_INFO, "thread %d last", t);
        });
    }
    while (halfway < kThreads) {
        std::this_thread::yield();
    }
    // All four threads are halfway, so after this flush at least 4 * 201 = 804 lines are in the
    // first file. The threads go on logging during the init that follows.
    flush();
    ASSERT_EQ(init(second), 0);
    switched = true;
    for (std::thread &th : threads) {
        th.join();
    }
    xoq_log_deinit();

    std::vector<std::string> first_lines = fileLines(m_path);
    std::vector<std::string> second_lines = fileLines(second);
    EXPECT_GE(first_lines.size(), size_t(kThreads * (kLines / 2 + 1)))
        << "what was written before the switch stays in the first file";
    // Lines logged around the switch may go to either file, so only the sum is fixed: 4 * 401 =
    // 1604.
    EXPECT_EQ(first_lines.size() + second_lines.size(), size_t(kThreads * (kLines + 1)));
    for (int t = 0; t < kThreads; t++) {
        std::string last = "[re] thread " + std::to_string(t) + " last\n";
        int found = 0;
        for (const std::string &line : second_lines) {
            // The length is checked first, since the subtraction on the next line would wrap round
            // for a line shorter than the text looked for.
            found += line.size() >= last.size() &&
                     line.compare(line.size() - last.size(), last.size(), last) == 0;
        }
        EXPECT_EQ(found, 1) << last;
    }
}

TEST_F(LogTest, LinesLoggedBeforeInitAreWrittenFirst)
{
    xoq_log_write("early", XOQ_LOG_NOTICE, "one");
    xoq_log_write("early", XOQ_LOG_NOTICE, "two");
    // Flush fails at once instead of waiting for a writer that does not exist; the two records
    // stay queued.
    EXPECT_EQ(xoq_log_flush(), -1) << "no writer runs yet";
    ASSERT_EQ(init(m_path), 0);
    xoq_log_write("late", XOQ_LOG_NOTICE, "three");
    flush();
    std::vector<std::string> lines = fileLines(m_path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("[early] one\n"), std::string::npos);
    EXPECT_NE(lines[1].find("[early] two\n"), std::string::npos);
    EXPECT_NE(lines[2].find("[late] three\n"), std::string::npos);
}

TEST_F(LogTest, QueueWithoutWriterIsBoundedAndTheDropsAreReported)
{
    const unsigned kOver = 7;
    for (unsigned i = 0; i < XOQ_LOG_IDLE_QUEUE_LIMIT + kOver; i++) {
        xoq_log_write("idle", XOQ_LOG_DEBUG, "%u", i);
    }
    ASSERT_EQ(init(m_path), 0);
    flush();
    std::vector<std::string> lines = fileLines(m_path);
    ASSERT_EQ(lines.size(), XOQ_LOG_IDLE_QUEUE_LIMIT + 1);
    // The last number kept is the limit minus 1, so a full queue turns away the newest records and
    // keeps the oldest. The report on the 7 lost ones comes after them.
    EXPECT_NE(lines[XOQ_LOG_IDLE_QUEUE_LIMIT - 1].find(
                  "[idle] " + std::to_string(XOQ_LOG_IDLE_QUEUE_LIMIT - 1) + "\n"),
              std::string::npos);
    EXPECT_EQ(lines.back().substr(19), " [WRN] [xoq_log] 7 records dropped while no writer ran\n");
}

TEST_F(LogTest, WriterBehindAConsoleNobodyReadsHoldsCallersBackAndLosesNothing)
{
    // The console is a pipe read only later: the writer blocks on it with a batch in hand while
    // the caller goes on logging far more than the queue bound.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE *slow_console = fdopen(fds[1], "w");
    ASSERT_NE(slow_console, nullptr);
    xoq_log_set_console(slow_console);
    ASSERT_EQ(init(m_path), 0);
    // Several times the bound, so the queue must fill up while the writer is stuck. With a writer
    // running, the caller has to wait and no record may be dropped.
    const unsigned kLines = 3 * XOQ_LOG_IDLE_QUEUE_LIMIT + 5;
    std::thread caller([] {
        for (unsigned i = 0; i < kLines; i++) {
            xoq_log_write("slow", XOQ_LOG_INFO, "%u", i);
        }
    });

    FILE *reader = fdopen(fds[0], "r");
    ASSERT_NE(reader, nullptr);
    unsigned console_lines = 0;
    // The loop ends by counting lines and not at end of file: slow_console keeps the write end
    // open, so the pipe would never report an end.
    for (int c; console_lines < kLines && (c = fgetc(reader)) != EOF;) {
        console_lines += c == '\n';
    }
    caller.join();
    xoq_log_deinit();
    // Done after the writer has stopped and before the pipe streams are closed, so that the logger
    // never holds a closed stream.
    xoq_log_set_console(m_console);
    fclose(slow_console);
    fclose(reader);

    EXPECT_EQ(console_lines, kLines);
    std::vector<std::string> lines = fileLines(m_path);
    ASSERT_EQ(lines.size(), kLines);
    for (unsigned i = 0; i < kLines; i++) {
        ASSERT_EQ(lines[i].substr(19), " [INF] [slow] " + std::to_string(i) + "\n");
    }
}

TEST_F(LogTest, ConsoleWhoseReaderHasGoneCostsOnlyItsLines)
{
    // A program started with its output piped to a reader that has ended: writing the console
    // fails, which must not end the program, and the file still gets every line.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // With no reader left, a write to the pipe fails and raises SIGPIPE, which by default ends the
    // process. The test gets past the flush only if the logger keeps that signal from taking
    // effect.
    close(fds[0]);
    FILE *broken = fdopen(fds[1], "w");
    ASSERT_NE(broken, nullptr);
    xoq_log_set_console(broken);
    ASSERT_EQ(init(m_path), 0);
    xoq_log_write("gone", XOQ_LOG_INFO, "one");
    xoq_log_write("gone", XOQ_LOG_INFO, "two");
    // The flush must report success even though the console could not be written.
    flush();
    xoq_log_deinit();
    xoq_log_set_console(m_console);
    fclose(broken);

    std::vector<std::string> lines = fileLines(m_path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(19), " [INF] [gone] two\n");
}

TEST_F(LogTest, InitRefusesWhatIsNoPlainFile)
{
    const fs::path target = m_dir / "target";
    std::ofstream(target) << "precious\n";
    const fs::path link = m_folder / "link.log";
    fs::create_symlink(target, link);
    const fs::path hard_link = m_folder / "hard.log";
    fs::create_hard_link(target, hard_link);
    const fs::path fifo = m_folder / "fifo.log";
    // Opening a pipe file for writing normally blocks until a reader comes, so init must also
    // return here and not hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path missing = m_dir / "missing" / "app.log";
    // A symbolic link, a second name of an existing file, a named pipe, a folder, and a file whose
    // folder does not exist. Each must give -1 and the same message.
    const fs::path refused[] = {link, hard_link, fifo, m_folder, missing};
    for (const fs::path &path : refused) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(init(path), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Can't open log file " + path.string() + " to append\n");
    }
    xoq_log_write("x", XOQ_LOG_INFO, "queued");
    EXPECT_EQ(xoq_log_flush(), -1) << "a failed init starts no writer";
    // The target is reached by both the symbolic and the hard link, so it would show a write
    // through either.
    EXPECT_EQ(readAll(target), "precious\n");
    EXPECT_FALSE(fs::exists(missing));
}

// Another user's file, even one anybody may write, as someone could leave in a shared folder.
TEST_F(LogTest, InitRefusesAnotherUsersFile)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "handing a file to another user needs root";
    }
    const fs::path foreign = m_folder / "foreign.log";
    std::ofstream(foreign) << "theirs\n";
    // A group of -1 leaves the group as it is; only the owner changes.
    ASSERT_EQ(chown(foreign.c_str(), 65534, (gid_t)-1), 0);
    // Everybody may write the file, so its permissions give no ground for the refusal and only the
    // owner does.
    ASSERT_EQ(chmod(foreign.c_str(), 0666), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(init(foreign), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't open log file " + foreign.string() + " to append\n");
    EXPECT_EQ(readAll(foreign), "theirs\n");
}

// A log names servers and addresses: the owner writes it, the owner's group at most reads it.
TEST_F(LogTest, FileIsOpenToItsOwnerAndGroupOnly)
{
    // A umask of 0 takes no bits away, so the mode found is the logger's own doing. The umask
    // belongs to the whole process and is put back at the end.
    const mode_t umaskBefore = umask(0);
    // Permissions are only ever narrowed: 0644 and 0666 lose what goes beyond 0640, while 0600 is
    // not widened to it.
    const struct Row {
        const char *name;
        mode_t before; // 0: no file yet
        mode_t after;
    } rows[] = {
        {"made", 0, 0640},
        {"open to all, as an older version made it", 0644, 0640},
        {"writable by all", 0666, 0640},
        {"kept closer", 0600, 0600},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The first four letters of the name give each row its own file: "made", "open", "writ"
        // and "kept".
        const fs::path path = m_folder / (std::string(row.name).substr(0, 4) + ".log");
        if (row.before != 0) {
            std::ofstream(path) << "earlier\n";
            ASSERT_EQ(chmod(path.c_str(), row.before), 0);
        }
        ASSERT_EQ(init(path), 0);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask drops the file type and keeps the special bits along with the permissions.
        EXPECT_EQ(st.st_mode & 07777, row.after);
        xoq_log_deinit();
    }
    umask(umaskBefore);
}

TEST_F(LogTest, LinkPlantedInPlaceOfADeletedFileIsNotFollowed)
{
    const fs::path target = m_dir / "target";
    std::ofstream(target) << "precious\n";
    ASSERT_EQ(init(m_path), 0);
    xoq_log_write("s", XOQ_LOG_INFO, "first");
    flush();
    fs::remove(m_path);
    // The writer finds its file gone and a link under the name. Making the file again through the
    // link would add to the target.
    fs::create_symlink(target, m_path);
    xoq_log_write("s", XOQ_LOG_INFO, "while linked");
    flush();
    EXPECT_EQ(readAll(target), "precious\n");
    EXPECT_NE(consoleLines().back().find("while linked"), std::string::npos)
        << "the console still gets the line";

    fs::remove(m_path);
    xoq_log_write("s", XOQ_LOG_INFO, "link gone");
    flush();
    std::vector<std::string> lines = fileLines(m_path);
    // The record logged while the link was there is not kept for later: the new file starts with
    // the one after it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("] link gone\n"), std::string::npos);
}

TEST_F(LogTest, WidePathNamesTheSameFile)
{
    // Both names spell the same two characters, here as UTF-8 bytes and below as wide characters,
    // so the conversion must give exactly these bytes for the file to be found.
    const fs::path path = m_folder / "journ\xc3\xa9\xe2\x82\xac.log";
    std::wstring wide = fs::path(m_folder).wstring() + L"/journ\u00e9\u20ac.log";
    ASSERT_EQ(xoq_log_init_wide("test", wide.c_str()), 0);
    xoq_log_write("w", XOQ_LOG_INFO, "wide");
    flush();
    EXPECT_NE(readAll(path).find("[w] wide\n"), std::string::npos);
}

} // namespace

// The day's file stops at its cap with one line that says so; the console goes on with every
// line; a file opened anew counts what it holds, and the next file starts from nothing.
TEST_F(LogTest, TheFileStopsAtItsCapWithALineThatSaysSo)
{
    const uint64_t cap = 20000;
    xoq_log_set_file_cap(cap);
    fs::path earlier = m_folder / "earlier.log";
    // 15001 bytes are there already, which leaves 4999 below the cap. The 300 lines take 54 to 56
    // bytes each, 16690 in all, so the cap is reached part of the way. Without counting the old
    // content they would all fit.
    std::ofstream(earlier) << std::string(15000, 'x') << "\n";
    ASSERT_EQ(init(earlier), 0);
    for (int i = 0; i < 300; i++) {
        xoq_log_write("flap", XOQ_LOG_WARNING, "line %d of a busy day", i);
    }
    flush();
    const std::string text = readAll(earlier);
    // The closing line counts as well: room for it must be kept free before the cap is reached.
    EXPECT_LE(text.size(), cap);
    const std::vector<std::string> file = fileLines(earlier);
    ASSERT_GE(file.size(), 3u);
    EXPECT_NE(file.back().find("[xoq_log] This log file reached its cap of 20000 bytes: the rest "
                               "of the day's lines go to the console only\n"),
              std::string::npos)
        << file.back();
    EXPECT_NE(file[file.size() - 2].find("of a busy day"), std::string::npos);
    const std::vector<std::string> console = consoleLines();
    // The 300 records and the notice. The notice stands where the file stopped, so the last
    // console line is still record 299.
    EXPECT_EQ(console.size(), 301u);
    EXPECT_NE(console.back().find("line 299 of a busy day"), std::string::npos);

    // The next day's file.
    ASSERT_EQ(init(m_path), 0);
    xoq_log_write("flap", XOQ_LOG_WARNING, "a new day");
    flush();
    ASSERT_EQ(fileLines(m_path).size(), 1u);
    // TearDown does not reset the cap, and it would otherwise hold for later tests in the same
    // process.
    xoq_log_set_file_cap(XOQ_LOG_FILE_CAP_DEFAULT);
}

// Once an interval has had its share of repeats, a line written already in it is counted, not
// written; new lines still go in; the next interval begins with the count. The console has all.
TEST_F(LogTest, RepeatedLinesBeyondTheIntervalsShareAreCounted)
{
    // Five repeats are allowed in each interval of 1000 ms.
    xoq_log_set_file_share(5, 1000);
    ASSERT_EQ(init(m_path), 0);
    for (int i = 0; i < 20; i++) {
        xoq_log_write("monitor", XOQ_LOG_WARNING, "Default gateway is set");
    }
    for (int i = 0; i < 3; i++) {
        xoq_log_write("monitor", XOQ_LOG_WARNING, "a new line %d", i);
    }
    xoq_log_write("monitor", XOQ_LOG_INFO, "Default gateway is set");
    flush();
    // The first one and its share of five repeats.
    std::vector<std::string> file = fileLines(m_path);
    // Of the 20 equal lines the first and five repeats are written, which leaves 14 to be counted.
    // With the three new lines and the one of another level, 6 + 3 + 1 makes 10.
    ASSERT_EQ(file.size(), 10u);
    for (int i = 0; i < 6; i++) {
        EXPECT_NE(file[i].find("[WRN] [monitor] Default gateway is set"), std::string::npos);
    }
    EXPECT_NE(file[8].find("a new line 2"), std::string::npos);
    // Another level makes another line.
    EXPECT_NE(file[9].find("[INF] [monitor] Default gateway is set"), std::string::npos);
    EXPECT_EQ(consoleLines().size(), 24u);

    // Longer than the interval, so the next record opens a new one. It is written in full again,
    // after the count of the interval before, which brings the file from 10 lines to 12.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    xoq_log_write("monitor", XOQ_LOG_WARNING, "Default gateway is set");
    flush();
    file = fileLines(m_path);
    ASSERT_EQ(file.size(), 12u);
    EXPECT_NE(file[10].find("[xoq_log] 14 lines left out of this file, each the same as one "
                            "written earlier in the same 1 s (the console has every line)"),
              std::string::npos)
        << file[10];
    EXPECT_NE(file[11].find("Default gateway is set"), std::string::npos);
    // The share is process-wide too and is not part of TearDown.
    xoq_log_set_file_share(XOQ_LOG_COALESCE_SHARE_DEFAULT, XOQ_LOG_COALESCE_INTERVAL_MS_DEFAULT);
}
