// Shared by the signature key types' layout tests: the common header edits and a runner that
// feeds each edited image to the type's reader and checks whether it is accepted.
#ifndef XOQ_TESTS_SIG_READER_CASES_H
#define XOQ_TESTS_SIG_READER_CASES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace sig_test {

using Bytes = std::vector<uint8_t>;

inline void putLe(Bytes &b, size_t at, uint64_t v, int width)
{
    for (int i = 0; i < width; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> 8 * i);
    }
}

// The little-endian number of width bytes at p.
inline uint64_t getLe(const uint8_t *p, int width)
{
    uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) {
        v = v << 8 | p[i];
    }
    return v;
}

// Calls a writer that reports its size through the pointer, and keeps its bytes.
template <typename Writer> Bytes take(Writer write)
{
    size_t size = 0;
    void *p = write(&size);
    Bytes out(static_cast<uint8_t *>(p), static_cast<uint8_t *>(p) + (p ? size : 0));
    free(p);
    return out;
}

struct Images {
    Bytes priv, pub, sig;
};

enum class Form { Priv, Pub, Sig };

// A type's three readers and the matching releases.
struct Readers {
    void *(*read[3])(const void *, size_t);
    void (*release[3])(void *);
};

using Edit = std::function<void(Bytes &, size_t &)>; // changes the image and/or the size given

struct ReaderCase {
    const char *what;
    Form form;
    Edit edit;
    bool accepted;
};

namespace edits {
inline void none(Bytes &, size_t &) {}
inline void shorter(Bytes &, size_t &n)
{
    --n;
}
inline void longer(Bytes &b, size_t &n)
{
    b.push_back(0);
    ++n;
}
inline void longerTotal(Bytes &b, size_t &n)
{
    b.push_back(0);
    putLe(b, 0, ++n, 8);
}
inline void shorterTotal(Bytes &b, size_t &n)
{
    b.pop_back();
    putLe(b, 0, --n, 8);
}
inline void headOnly(Bytes &b, size_t &n)
{
    b.resize(11);
    n = 11;
    putLe(b, 0, 11, 8);
}
inline void noBytes(Bytes &b, size_t &n)
{
    b.clear();
    n = 0;
}
inline Edit kind(uint32_t k)
{
    return [k](Bytes &b, size_t &) { putLe(b, 8, k, 4); };
}
inline Edit sigLen(uint64_t len)
{
    return [len](Bytes &b, size_t &) { putLe(b, 12, len, 8); };
}
} // namespace edits

inline void expectReaders(const Readers &r, const Images &im, const std::vector<ReaderCase> &cases)
{
    for (const auto &c : cases) {
        const int f = static_cast<int>(c.form);
        Bytes b = c.form == Form::Priv ? im.priv : c.form == Form::Pub ? im.pub : im.sig;
        size_t size = b.size();
        c.edit(b, size);
        void *obj = r.read[f](b.empty() ? nullptr : b.data(), size);
        EXPECT_EQ(obj != nullptr, c.accepted) << c.what;
        if (obj) {
            r.release[f](obj);
        }
    }
}

} // namespace sig_test

#endif
