// Helpers the chain-record tests share: records in exactly sized heap blocks (so ASan sees any
// read past their end), little-endian stores for assembling records by hand, a node key, and
// OpenSSL's SHA3-256 as the reference hash.
#ifndef XOQ_TESTS_CHAIN_TEST_UTIL_H
#define XOQ_TESTS_CHAIN_TEST_UTIL_H

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"

namespace chain_test {

using Bytes = std::vector<uint8_t>;

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// A malloc block of exactly the bytes given, as the library's records live in.
template <typename T> using HeapPtr = std::unique_ptr<T, FreeDeleter>;

template <typename T> HeapPtr<T> heapCopy(const Bytes &b)
{
    void *p = std::malloc(b.empty() ? 1 : b.size());
    if (!b.empty()) {
        std::memcpy(p, b.data(), b.size());
    }
    return HeapPtr<T>(static_cast<T *>(p));
}

inline Bytes bytesOf(const void *p, size_t n)
{
    const auto *b = static_cast<const uint8_t *>(p);
    return Bytes(b, b + n);
}

inline void putLe(Bytes &b, size_t at, uint64_t v, size_t width)
{
    for (size_t i = 0; i < width; ++i) {
        b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
    }
}

inline void append(Bytes &to, const Bytes &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// A signature block as the wire has it: sign type, reserved, S, P, then P key and S sign bytes.
inline Bytes fakeSignBlock(uint32_t type, uint32_t signSize, uint32_t pkeySize, uint8_t fill)
{
    Bytes b(16 + static_cast<size_t>(signSize) + pkeySize, fill);
    putLe(b, 0, type, 4);
    putLe(b, 4, 0, 4);
    putLe(b, 8, signSize, 4);
    putLe(b, 12, pkeySize, 4);
    return b;
}

inline Bytes sha3(const Bytes &data)
{
    Bytes out(32);
    unsigned n = 0;
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), out.data(), &n, EVP_sha3_256(), nullptr), 1);
    return out;
}

struct KeyDeleter {
    void operator()(xoq_enc_key_t *k) const { xoq_enc_key_delete(k); }
};
using KeyPtr = std::unique_ptr<xoq_enc_key_t, KeyDeleter>;

inline KeyPtr dilithiumKey(const char *seed)
{
    return KeyPtr(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0, seed,
                                           std::strlen(seed), 0));
}

inline Bytes publicKeyBytes(const xoq_enc_key_t *key)
{
    size_t n = 0;
    void *p = xoq_enc_key_serialize_pub_key(key, &n);
    Bytes out = p ? bytesOf(p, n) : Bytes();
    std::free(p);
    return out;
}

} // namespace chain_test

#endif
