/*
 * Pins the exact version text, so a version change must be made here too.
 */
#include <gtest/gtest.h>

#include "xoq_version.h"

TEST(Version, MatchesProgramVersion)
{
    EXPECT_STREQ(xoq_version(), "6.2-0");
}
