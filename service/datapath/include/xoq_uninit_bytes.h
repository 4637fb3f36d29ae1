#ifndef XOQ_UNINIT_BYTES_H
#define XOQ_UNINIT_BYTES_H

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// An allocator whose vectors grow without clearing the new bytes: the data path's buffers are
// written whole before they are read (a packet copied in, a socket read, the cipher's output),
// and clearing each of them first cost every packet a pass over its bytes on each thread.
template <typename T> struct XoqUninitAllocator : std::allocator<T> {
    // The allocator protocol fixes this name.
    // NOLINTNEXTLINE(readability-identifier-naming)
    template <typename U> struct rebind {
        using other = XoqUninitAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

using XoqUninitBytes = std::vector<uint8_t, XoqUninitAllocator<uint8_t>>;

#endif
