/*
 * Checks the difference between two timespecs, both as a split value and as 32-bit milliseconds,
 * and the parsing of a dotted date text into a struct tm that strftime and timegm can use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "xoq_time.h"

TEST(TimespecDiff, MillisecondsAndBorrowedNanoseconds)
{
    // The nanoseconds of a difference stay non-negative and the seconds carry the sign: from 3.1 s
    // to 1.9 s is -1.2 s, held as -2 s plus 800000000 ns.
    struct Row {
        xoq_timespec_t start, end, diff;
        int32_t ms;
    } rows[] = {
        {{1, 900000000}, {3, 100000000}, {1, 200000000}, 1200},
        {{5, 0}, {5, 0}, {0, 0}, 0},
        {{3, 100000000}, {1, 900000000}, {-2, 800000000}, -1200},
        {{0, 999999}, {0, 1999999}, {0, 1000000}, 1},
        // 3,000,000 s is 3e9 ms, beyond 32 bits: the count wraps rather than being undefined.
        {{0, 0}, {3000000, 0}, {3000000, 0}, static_cast<int32_t>(3000000000u - 4294967296ull)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.ms);
        xoq_timespec_t diff{-1, -1};
        EXPECT_EQ(xoq_timespec_diff_ms(&r.start, &r.end, &diff), r.ms);
        EXPECT_EQ(diff.tv_sec, r.diff.tv_sec);
        EXPECT_EQ(diff.tv_nsec, r.diff.tv_nsec);
        EXPECT_EQ(xoq_timespec_diff_ms(&r.start, &r.end, nullptr), r.ms);
    }
    xoq_timespec_t t{1, 0}, untouched{7, 7};
    EXPECT_EQ(xoq_timespec_diff_ms(nullptr, &t, &untouched), 0);
    EXPECT_EQ(xoq_timespec_diff_ms(&t, nullptr, &untouched), 0);
    EXPECT_EQ(untouched.tv_sec, 7);
}

TEST(TimeParse, GivesABrokenDownTimeTheCLibraryAgreesWith)
{
    const char text[] = "20.05.17_14.03.59";
    struct tm tm;
    // Filled with a nonzero pattern so that a field the parser leaves unset shows up in strftime
    // or timegm instead of passing as zero.
    memset(&tm, 0x55, sizeof tm);
    EXPECT_EQ(xoq_time_parse(text, "unused", &tm), text + strlen(text));
    char shown[32];
    strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", &tm);
    EXPECT_STREQ(shown, "2020-05-17 14:03:59");
    EXPECT_EQ(timegm(&tm), 1589724239); // python3: calendar.timegm((2020,5,17,14,3,59))

    EXPECT_EQ(xoq_time_parse(nullptr, nullptr, &tm), nullptr);
    EXPECT_EQ(xoq_time_parse(text, nullptr, nullptr), nullptr);
}
