// The AES-256 CTR generator (no derivation function) with which the NIST post-quantum
// known-answer files were made, over OpenSSL's AES, and a hook that feeds it to
// xoq_random_bytes for the lifetime of a NistDrbgSource.
#ifndef XOQ_TESTS_NIST_DRBG_H
#define XOQ_TESTS_NIST_DRBG_H

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "xoq_random.h"

namespace xoq_test {

// Turns a 48-byte seed into a repeatable byte stream. Its whole state is a 32-byte key and a
// 16-byte counter block: each output block is the counter, stepped and then encrypted, and
// update() replaces both parts after a seed or a request. NistDrbgSource points the random hook at
// a generator it does not own, so that generator must outlive it.
class NistDrbg {
  public:
    explicit NistDrbg(const uint8_t entropy[48]) { reseed(entropy); }

    void reseed(const uint8_t entropy[48])
    {
        std::memset(m_key, 0, sizeof m_key);
        std::memset(m_v, 0, sizeof m_v);
        update(entropy);
    }

    void generate(uint8_t *out, size_t len)
    {
        // A request for 20 bytes encrypts two counter blocks and drops the last 12 bytes; they are
        // not kept for the next call.
        while (len > 0) {
            uint8_t block[16];
            increment();
            encrypt(m_v, block);
            size_t n = len < 16 ? len : 16;
            std::memcpy(out, block, n);
            out += n;
            len -= n;
        }
        // Changes key and counter even when len is 0, so the sizes and number of calls shape the
        // stream: two requests for 16 bytes differ from one for 32.
        update(nullptr);
    }

  private:
    void increment()
    {
        // Big-endian count: a byte that wraps to 0 carries into the one on its left, so 00 ff
        // becomes 01 00.
        for (int j = 15; j >= 0; --j) {
            if (++m_v[j] != 0) {
                break;
            }
        }
    }

    void encrypt(const uint8_t in[16], uint8_t out[16]) const
    {
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        int n = 0;
        if (!ctx || EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, m_key, nullptr) != 1 ||
            EVP_CIPHER_CTX_set_padding(ctx, 0) != 1 ||
            EVP_EncryptUpdate(ctx, out, &n, in, 16) != 1) {
            EVP_CIPHER_CTX_free(ctx);
            throw std::runtime_error("AES-256 unavailable");
        }
        EVP_CIPHER_CTX_free(ctx);
    }

    void update(const uint8_t provided[48])
    {
        uint8_t temp[48];
        for (int i = 0; i < 3; ++i) {
            increment();
            encrypt(m_v, temp + 16 * i);
        }
        if (provided) {
            for (int i = 0; i < 48; ++i) {
                temp[i] ^= provided[i];
            }
        }
        // Copied only once all three blocks are made, since encrypt() reads m_key.
        std::memcpy(m_key, temp, 32);
        std::memcpy(m_v, temp + 32, 16);
    }

    uint8_t m_key[32];
    uint8_t m_v[16];
};

// While alive, xoq_random_bytes draws from the given generator.
class NistDrbgSource {
  public:
    explicit NistDrbgSource(NistDrbg &drbg)
    {
        xoq_random_set_test_source(&NistDrbgSource::fill, &drbg);
    }
    ~NistDrbgSource() { xoq_random_set_test_source(nullptr, nullptr); }
    NistDrbgSource(const NistDrbgSource &) = delete;
    NistDrbgSource &operator=(const NistDrbgSource &) = delete;

  private:
    static int fill(void *ctx, void *buf, uint32_t len)
    {
        static_cast<NistDrbg *>(ctx)->generate(static_cast<uint8_t *>(buf), len);
        return 0;
    }
};

} // namespace xoq_test

#endif
