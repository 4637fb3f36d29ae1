#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "xoq_random.h"

namespace {

// Replays a fixed byte pattern, or fails after a number of bytes.
struct ScriptedSource {
    std::vector<unsigned char> pattern;
    size_t pos = 0;
    long fail_after = -1; // bytes to deliver before reporting a failure; -1: never fail

    static int fill(void *ctx, void *buf, uint32_t len)
    {
        auto *s = static_cast<ScriptedSource *>(ctx);
        auto *out = static_cast<unsigned char *>(buf);
        for (uint32_t i = 0; i < len; i++) {
            if (s->fail_after == 0) {
                return -1;
            }
            if (s->fail_after > 0) {
                s->fail_after--;
            }
            out[i] = s->pattern[s->pos++ % s->pattern.size()];
        }
        return 0;
    }
};

class RandomSeam : public ::testing::Test {
  protected:
    void use(ScriptedSource &s) { xoq_random_set_test_source(ScriptedSource::fill, &s); }
    void TearDown() override { xoq_random_set_test_source(nullptr, nullptr); }
};

bool all_zero(const std::vector<unsigned char> &v)
{
    for (unsigned char c : v) {
        if (c) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(Random, SystemGeneratorFillsLargeBuffersAndDiffers)
{
    // 1 MiB is above what a single getrandom call is guaranteed to return in one go.
    std::vector<unsigned char> a(1 << 20), b(1 << 20);
    ASSERT_EQ(xoq_random_bytes(a.data(), a.size()), 0);
    ASSERT_EQ(xoq_random_bytes(b.data(), b.size()), 0);
    EXPECT_NE(a, b);
    // The tail is filled too, not just the first chunk.
    EXPECT_FALSE(all_zero(std::vector<unsigned char>(a.end() - 4096, a.end())));
}

// An IV-sized draw and a key-sized one, one after the other.
static std::vector<unsigned char> drawSmallAndLarge()
{
    std::vector<unsigned char> v(8 + 64);
    if (xoq_random_bytes(v.data(), 8) != 0 || xoq_random_bytes(v.data() + 8, 64) != 0) {
        v.clear();
    }
    return v;
}

TEST(Random, ForkedChildDrawsOtherBytesThanItsParent)
{
    // A generator or buffer that keeps its state in the process must not hand a child the
    // parent's stream: warm both up first, so the child inherits them.
    ASSERT_FALSE(drawSmallAndLarge().empty());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const std::vector<unsigned char> v = drawSmallAndLarge();
        const bool ok = !v.empty() && write(fds[1], v.data(), v.size()) == (ssize_t)v.size();
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    const std::vector<unsigned char> mine = drawSmallAndLarge();
    std::vector<unsigned char> theirs(mine.size());
    size_t got = 0;
    while (got < theirs.size()) {
        const ssize_t n = read(fds[0], theirs.data() + got, theirs.size() - got);
        if (n <= 0) {
            break;
        }
        got += (size_t)n;
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(mine.size(), 72u);
    ASSERT_EQ(got, theirs.size());
    EXPECT_NE(0, memcmp(mine.data(), theirs.data(), 8)) << "the IV-sized draws repeat";
    EXPECT_NE(0, memcmp(mine.data() + 8, theirs.data() + 8, 64)) << "the key-sized draws repeat";
}

TEST(Random, SmallDrawsNeverRepeatAcrossRefills)
{
    // IV-sized draws come from a buffered block: thousands of them cross many refills, and a
    // byte handed out twice or a stale block would show as a repeated draw.
    for (size_t size : {7u, 8u, 16u, 17u}) {
        std::set<std::vector<unsigned char>> seen;
        const size_t draws = 3000;
        for (size_t i = 0; i < draws; i++) {
            std::vector<unsigned char> v(size);
            ASSERT_EQ(xoq_random_bytes(v.data(), (uint32_t)v.size()), 0);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), draws) << "draws of " << size << " bytes";
    }
}

TEST(Random, ZeroLengthSucceedsAndNullBufferFails)
{
    EXPECT_EQ(xoq_random_bytes(nullptr, 0), 0);
    EXPECT_EQ(xoq_random_bytes(nullptr, 16), 1);
}

TEST_F(RandomSeam, InjectedBytesAreDeliveredExactly)
{
    ScriptedSource s{{0xDE, 0xAD, 0xBE, 0xEF}};
    use(s);
    unsigned char buf[6];
    ASSERT_EQ(xoq_random_bytes(buf, sizeof buf), 0);
    const unsigned char want[] = {0xDE, 0xAD, 0xBE, 0xEF, 0xDE, 0xAD};
    EXPECT_EQ(0, memcmp(buf, want, sizeof want));
}

TEST_F(RandomSeam, FailedFillIsReportedAndLeavesNoPartialBytes)
{
    ScriptedSource s{{0xAA}, 0, 3};
    use(s);
    std::vector<unsigned char> buf(8, 0x55);
    EXPECT_EQ(xoq_random_bytes(buf.data(), buf.size()), 1);
    EXPECT_TRUE(all_zero(buf));
}

TEST_F(RandomSeam, Uint32ReadsLittleEndianAndReducesByBound)
{
    ScriptedSource s{{0x01, 0x02, 0x03, 0x04}};
    use(s);
    EXPECT_EQ(xoq_random_uint32(0xFFFFFFFFu), 0x04030201u);
    EXPECT_EQ(xoq_random_uint32(1000), 67305985u % 1000);
    EXPECT_EQ(xoq_random_uint32(1), 0u);
}

TEST_F(RandomSeam, Uint32AbortsWhenTheGeneratorFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScriptedSource s{{0}, 0, 0};
    use(s);
    EXPECT_DEATH((void)xoq_random_uint32(3), "random generator failed");
}

TEST_F(RandomSeam, StringSkipsBytesThatWouldBiasTheAlphabet)
{
    // 248..255 would map onto "A".."H" a fifth time: they must be drawn again, not reduced.
    ScriptedSource s{{255, 0, 61, 62, 247, 248}};
    use(s);
    char *t = xoq_random_string_create(4);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "A9A9");
    free(t);
}

TEST_F(RandomSeam, StringFailsWhenTheGeneratorFails)
{
    ScriptedSource s{{7}, 0, 10};
    use(s);
    EXPECT_EQ(xoq_random_string_create(100), nullptr);
    char buf[100];
    s.fail_after = 0;
    EXPECT_EQ(xoq_random_string_fill(buf, sizeof buf), 0u);
}

TEST(RandomString, UsesTheWholeAlphabetAndNothingElseWithoutWritingPastTheEnd)
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string buf(10000 + 2, '#');
    ASSERT_EQ(xoq_random_string_fill(&buf[1], 10000), 10000u);
    EXPECT_EQ(buf.front(), '#');
    EXPECT_EQ(buf.back(), '#');
    std::set<char> seen(buf.begin() + 1, buf.end() - 1);
    EXPECT_EQ(seen, std::set<char>(alphabet.begin(), alphabet.end()));

    char *t = xoq_random_string_create(0);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "");
    free(t);
}
