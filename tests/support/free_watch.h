// Under the address sanitizer: runs a release and reports whether one heap block held only zero
// bytes at the moment it was freed. The sanitizer's allocator calls its free hook just before it
// releases a block, while the block is still readable. XOQ_TEST_HAVE_FREE_WATCH says whether the
// build has the hook.
#ifndef XOQ_TESTS_FREE_WATCH_H
#define XOQ_TESTS_FREE_WATCH_H

#if defined(__SANITIZE_ADDRESS__)
#define XOQ_TEST_HAVE_FREE_WATCH 1

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void *));

namespace xoq_test {

struct WatchedFree {
    const volatile uint8_t *ptr = nullptr;
    size_t size = 0;
    bool seen = false;
    bool zero = false;
};
inline WatchedFree g_watchedFree;

inline void onWatchedMalloc(const volatile void *, size_t) {}

inline void onWatchedFree(const volatile void *p)
{
    if (p != g_watchedFree.ptr || g_watchedFree.ptr == nullptr) {
        return;
    }
    g_watchedFree.seen = true;
    g_watchedFree.zero = true;
    for (size_t i = 0; i < g_watchedFree.size; ++i) {
        g_watchedFree.zero = g_watchedFree.zero && g_watchedFree.ptr[i] == 0;
    }
}

// Runs release, which must free the block at ptr (the test fails otherwise); returns whether the
// block's first size bytes were all zero when it was freed.
template <typename Release> bool wipedWhenFreed(const void *ptr, size_t size, Release release)
{
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(onWatchedMalloc, onWatchedFree) != 0;
    EXPECT_TRUE(installed);
    g_watchedFree = {static_cast<const volatile uint8_t *>(ptr), size, false, false};
    release();
    const WatchedFree seen = g_watchedFree;
    g_watchedFree = {};
    EXPECT_TRUE(seen.seen) << "the watched block was not released";
    return seen.zero;
}

} // namespace xoq_test
#endif

#endif
