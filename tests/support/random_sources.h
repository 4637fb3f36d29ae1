// Replacement random sources for xoq_random_bytes, each installed for the lifetime of the object
// (members are built in order, so the source is installed only once its state is ready):
// a fixed byte stream read in order across the calls, and a source that fails on a chosen call.
// shake128Bytes computes a SHAKE128 stream with OpenSSL, an oracle independent of our Keccak.
#ifndef XOQ_TESTS_RANDOM_SOURCES_H
#define XOQ_TESTS_RANDOM_SOURCES_H

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "xoq_random.h"

namespace xoq_test {

inline std::vector<uint8_t> shake128Bytes(const std::vector<uint8_t> &input, size_t len)
{
    std::vector<uint8_t> out(len);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_shake128(), nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, input.data(), input.size()) == 1 &&
                    EVP_DigestFinalXOF(ctx, out.data(), out.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        throw std::runtime_error("SHAKE128 unavailable");
    }
    return out;
}

// Installs a source for its lifetime; the system generator is back when it goes.
class ScopedRandomSource {
  public:
    ScopedRandomSource(xoq_random_source_fn fn, void *ctx) { xoq_random_set_test_source(fn, ctx); }
    ~ScopedRandomSource() { xoq_random_set_test_source(nullptr, nullptr); }
    ScopedRandomSource(const ScopedRandomSource &) = delete;
    ScopedRandomSource &operator=(const ScopedRandomSource &) = delete;
};

// Hands out the bytes of a fixed stream in order; a request past its end fails.
class StreamSource {
  public:
    explicit StreamSource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    size_t consumed() const { return m_pos; }

  private:
    static int fill(void *ctx, void *buf, uint32_t len)
    {
        auto *self = static_cast<StreamSource *>(ctx);
        if (self->m_bytes.size() - self->m_pos < len) {
            return 1;
        }
        std::memcpy(buf, self->m_bytes.data() + self->m_pos, len);
        self->m_pos += len;
        return 0;
    }

    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    ScopedRandomSource m_installed{&StreamSource::fill, this};
};

// Fails call number failAt (0 = the first call; negative: never) and every call after it;
// the calls before it get pseudo-random bytes of a fixed seed.
class FailingSource {
  public:
    explicit FailingSource(int failAt) : m_failAt(failAt) {}

    int calls() const { return m_calls; }

  private:
    static int fill(void *ctx, void *buf, uint32_t len)
    {
        auto *self = static_cast<FailingSource *>(ctx);
        const int call = self->m_calls++;
        if (self->m_failAt >= 0 && call >= self->m_failAt) {
            return 1;
        }
        auto *out = static_cast<uint8_t *>(buf);
        for (uint32_t i = 0; i < len; ++i) {
            out[i] = static_cast<uint8_t>(self->m_rng());
        }
        return 0;
    }

    int m_failAt;
    int m_calls = 0;
    std::mt19937 m_rng{0x6d73726c};
    ScopedRandomSource m_installed{&FailingSource::fill, this};
};

} // namespace xoq_test

#endif
