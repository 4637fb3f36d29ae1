// The circular byte buffer against a model that drops the oldest bytes, plus the dump format.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "xoq_circular_buffer.h"

namespace {

// Owns one C buffer for the length of a test. It must not be copied, since both copies would free
// the same pointer.
struct Buffer {
    explicit Buffer(size_t capacity) : buf(circular_buffer_create(capacity)) {}
    ~Buffer() { circular_buffer_free(buf); }
    void write(const std::string &bytes) { circular_buffer_write(buf, bytes.data(), bytes.size()); }
    // The string starts at the requested size and is then cut to the count returned, so a read of
    // 9 from a buffer holding 4 bytes gives 4 characters.
    std::string read(size_t n)
    {
        std::string out(n, '\0');
        out.resize(circular_buffer_read(buf, n, out.data()));
        return out;
    }
    std::string peek(size_t n)
    {
        std::string out(n, '\0');
        out.resize(circular_buffer_peek(buf, n, out.data()));
        return out;
    }
    circular_buffer_t *buf;
};

TEST(CircularBuffer, OverwritesTheOldestBytes)
{
    struct Step {
        char op;           // 'W' write, 'R' read, 'P' peek
        std::string bytes; // written, or expected out of a read or peek
        size_t n;          // read or peek count
        size_t data_size;  // afterwards
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
    };
    // All cases run on a capacity of 4. In the first, six bytes go in, "12" is lost, and a read of
    // 9 returns "3456" and leaves nothing. In the second, "123" and "45" make five bytes, so only
    // the "1" goes.
    const Case cases[] = {
        {"six bytes keep the last four", {{'W', "123456", 0, 4}, {'R', "3456", 9, 0}}},
        {"three then two lose the first",
         {{'W', "123", 0, 3}, {'W', "45", 0, 4}, {'R', "2345", 4, 0}}},
        {"three, read two, three more lose nothing",
         {{'W', "123", 0, 3}, {'R', "12", 2, 1}, {'W', "456", 0, 4}, {'R', "3456", 4, 0}}},
        {"exactly the capacity", {{'W', "abcd", 0, 4}, {'P', "abcd", 4, 4}, {'R', "ab", 2, 2}}},
        {"more than capacity onto data",
         {{'W', "xy", 0, 2}, {'W', "abcdefg", 0, 4}, {'R', "defg", 5, 0}}},
        {"peek leaves, read takes",
         {{'W', "abc", 0, 3}, {'P', "ab", 2, 3}, {'R', "a", 1, 2}, {'P', "bc", 8, 2}}},
        {"emptied buffer starts over",
         {{'W', "abc", 0, 3}, {'R', "abc", 3, 0}, {'W', "de", 0, 2}, {'R', "de", 2, 0}}},
        {"empty reads nothing", {{'R', "", 3, 0}, {'P', "", 3, 0}, {'W', "", 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh buffer for each case, so no case depends on what another left behind.
        Buffer b(4);
        for (const Step &s : c.steps) {
            if (s.op == 'W') {
                b.write(s.bytes);
            } else {
                EXPECT_EQ(s.op == 'R' ? b.read(s.n) : b.peek(s.n), s.bytes);
            }
            EXPECT_EQ(circular_buffer_get_data_size(b.buf), s.data_size);
        }
        EXPECT_EQ(circular_buffer_get_capacity(b.buf), 4u);
    }
}

TEST(CircularBuffer, RandomOperationsMatchADropOldestModel)
{
    // The fixed seed repeats the same operations on every run, so a reported step number can be
    // reproduced.
    std::mt19937 rng(1234);
    for (size_t capacity : {1, 2, 5, 16, 33}) {
        Buffer b(capacity);
        std::deque<char> model;
        for (int i = 0; i < 3000; i++) {
            // Ranges from 0 to twice the capacity plus one, for example 0 to 11 for a capacity of
            // 5, which covers empty, exact and overflowing requests.
            size_t n = rng() % (capacity * 2 + 2);
            // Two of the four outcomes write, one reads and one peeks, so the buffer tends to be
            // full and overwriting is common.
            switch (rng() % 4) {
            case 0:
            case 1: {
                std::string bytes;
                for (size_t k = 0; k < n; k++) {
                    bytes += char('a' + rng() % 26);
                }
                b.write(bytes);
                for (char ch : bytes) {
                    model.push_back(ch);
                }
                // The model takes every byte and then drops from the front: with capacity 5, three
                // bytes held and four written make seven, so the two oldest go.
                while (model.size() > capacity) {
                    model.pop_front();
                }
                break;
            }
            case 2: {
                size_t take = std::min(n, model.size());
                // A fatal check, because once buffer and model differ, the later steps would only
                // repeat the failure.
                ASSERT_EQ(b.read(n), std::string(model.begin(), model.begin() + take));
                model.erase(model.begin(), model.begin() + take);
                break;
            }
            default: {
                size_t take = std::min(n, model.size());
                ASSERT_EQ(b.peek(n), std::string(model.begin(), model.begin() + take));
            }
            }
            ASSERT_EQ(circular_buffer_get_data_size(b.buf), model.size()) << "step " << i;
        }
    }
}

TEST(CircularBuffer, DiscardingReadResetAndCapacityZero)
{
    Buffer b(4);
    b.write("abc");
    // Without a destination the read still consumes its bytes and returns their count, which
    // leaves "c" of "abc".
    EXPECT_EQ(circular_buffer_read(b.buf, 2, nullptr), 2u);
    EXPECT_EQ(b.read(4), "c");
    b.write("xyz");
    circular_buffer_reset(b.buf);
    EXPECT_EQ(circular_buffer_get_data_size(b.buf), 0u);
    // After a reset both positions are -1, so neither points at a byte.
    EXPECT_EQ(b.buf->start, -1);
    EXPECT_EQ(b.buf->end, -1);

    // With no capacity a write is accepted but stores nothing, and a read returns no bytes.
    Buffer none(0);
    none.write("abc");
    EXPECT_EQ(circular_buffer_get_data_size(none.buf), 0u);
    EXPECT_EQ(none.read(3), "");
}

TEST(CircularBuffer, PrintShowsEveryPosition)
{
    // After writing "abc" and reading one byte, "b" and "c" stay at positions 1 and 2. The read
    // position and the never written one both print as "_", and hex mode shows the two letters as
    // 62 and 63.
    Buffer b(4);
    b.write("abc");
    b.read(1);
    struct Case {
        int hex;
        const char *text;
    };
    for (const Case &c : {Case{0, "CircularBuffer: _|b|c|_| <size 4 dataSize:2>\n"},
                          Case{1, "CircularBuffer: _|62|63|_| <size 4 dataSize:2>\n"}}) {
        testing::internal::CaptureStdout();
        circular_buffer_print(b.buf, c.hex);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
}

} // namespace
