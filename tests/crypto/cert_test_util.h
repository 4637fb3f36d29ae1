// Helpers the certificate-file and multi-signature tests share.
#ifndef XOQ_TESTS_CERT_TEST_UTIL_H
#define XOQ_TESTS_CERT_TEST_UTIL_H

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "xoq_cert.h"
#include "xoq_cert_file.h"
#include "xoq_enc_key_serialize.h"

namespace cert_test {

using Bytes = std::vector<uint8_t>;

struct CertDeleter {
    void operator()(xoq_cert_t *c) const { xoq_cert_delete(c); }
};
using CertPtr = std::unique_ptr<xoq_cert_t, CertDeleter>;

// Takes over a malloc'd buffer: the bytes are copied out and p is freed, so the caller must not
// touch p again. A null p yields an empty vector whatever n says, because the length is then
// forced to 0.
inline Bytes takeBytes(void *p, size_t n)
{
    Bytes out(static_cast<uint8_t *>(p), static_cast<uint8_t *>(p) + (p ? n : 0));
    std::free(p);
    return out;
}

inline Bytes pubBytes(const xoq_enc_key_t *key)
{
    size_t n = 0;
    // A missing key or a missing half skips the serializer and leaves n at 0, so the result is an
    // empty vector rather than a failure.
    void *p = key && key->pub ? xoq_enc_key_serialize_pub_key(key, &n) : nullptr;
    return takeBytes(p, n);
}

inline Bytes privBytes(const xoq_enc_key_t *key)
{
    size_t n = 0;
    void *p = key && key->priv ? xoq_enc_key_serialize_priv_key(key, &n) : nullptr;
    return takeBytes(p, n);
}

// A SIG_DILITHIUM certificate whose key pair follows from the seed text.
inline CertPtr seededCert(const char *name, const std::string &seed)
{
    return CertPtr(xoq_cert_generate_mem_with_seed(name, XOQ_ENC_KEY_TYPE_SIG_DILITHIUM,
                                                   seed.data(), seed.size()));
}

inline Bytes image(xoq_cert_t *cert)
{
    uint32_t n = 0;
    uint8_t *img = xoq_cert_mem_save(cert, &n);
    return takeBytes(img, n);
}

// The result is an empty pointer when the loader returns null, so a test can check for refusal
// directly.
inline CertPtr load(const Bytes &img)
{
    return CertPtr(xoq_cert_mem_load(img.data(), img.size()));
}

// Little-endian fields appended by hand, so fixtures follow the written format, not our writer.
inline void putLE(Bytes &out, uint64_t value, size_t width)
{
    // The lowest byte goes first: 0x0102 with width 4 appends 02 01 00 00. Width must not exceed
    // 8, since shifting a 64-bit value by 64 or more is undefined.
    for (size_t i = 0; i < width; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

inline void putText(Bytes &out, const std::string &text)
{
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace cert_test

#endif
