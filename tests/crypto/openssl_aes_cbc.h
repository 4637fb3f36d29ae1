// OpenSSL's AES-CBC without padding over whole blocks: the reference the AES key types are
// checked against. The key's length (16, 24 or 32 bytes) chooses the variant.
#ifndef XOQ_TESTS_OPENSSL_AES_CBC_H
#define XOQ_TESTS_OPENSSL_AES_CBC_H

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace enc_test {

inline std::vector<uint8_t> opensslAesCbc(const std::vector<uint8_t> &key,
                                          const std::vector<uint8_t> &iv,
                                          const std::vector<uint8_t> &data, bool encrypt)
{
    // Any length other than 16 or 24 falls through to AES-256, which reads 32 bytes from key, so
    // the caller must pass exactly one of the three lengths. The iv must hold 16 bytes.
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    std::vector<uint8_t> out(data.size() + 16);
    int n = 0, tail = 0;
    EXPECT_EQ(EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0),
              1);
    // This has to come after the init and before the final call. With padding left on, encrypting
    // would append a whole extra block and decrypting would try to strip one.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    EXPECT_EQ(
        EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), static_cast<int>(data.size())), 1);
    // With padding off, the final call fails if a partial block is left over, so this also checks
    // that data was whole blocks.
    EXPECT_EQ(EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail), 1);
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

} // namespace enc_test

#endif
