// Alone in its program: the data root is cached for the life of the process once it is found, so
// the failing lookups before it need a process that has not found one yet.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "temp_dir.h"
#include "xoq_win32.h"

TEST(DataRootLookup, FailsWithoutCachingThenKeepsTheFirstFound)
{
    TempDir dir;
    std::string missing = dir / "missing";
    std::string too_long = "/" + std::string(300, 'x');
    struct Row {
        const char *root;
        const char *want; // NULL: no root
    } rows[] = {
        {missing.c_str(), nullptr},
        {"relative/root", nullptr},
        {too_long.c_str(), ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.root);
        setenv("XOQ_DATA_ROOT", r.root, 1);
        const char *narrow = xoq_win32_common_documents();
        const wchar_t *wide = xoq_win32_common_documents_w();
        if (r.want == nullptr) {
            EXPECT_EQ(narrow, nullptr);
            EXPECT_EQ(wide, nullptr);
        } else {
            ASSERT_NE(narrow, nullptr);
            ASSERT_NE(wide, nullptr);
            EXPECT_STREQ(narrow, r.want);
            EXPECT_EQ(wide[0], L'\0');
        }
        EXPECT_EQ(xoq_data_folders_create(), -1);
    }

    setenv("XOQ_DATA_ROOT", dir.path().c_str(), 1);
    const char *found = xoq_win32_common_documents();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found), dir.path().string());

    setenv("XOQ_DATA_ROOT", "/", 1);
    EXPECT_EQ(std::string(xoq_win32_common_documents()), dir.path().string());
    unsetenv("XOQ_DATA_ROOT");
}
