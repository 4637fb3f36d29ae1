// Helpers the key-type tests share: a fixed random source and guarded buffers.
#ifndef XOQ_TESTS_ENC_KEY_TEST_UTIL_H
#define XOQ_TESTS_ENC_KEY_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hex_util.h"
#include "xoq_enc_key.h"
#include "xoq_random.h"

namespace enc_test {

struct KeyDeleter {
    void operator()(xoq_enc_key_t *k) const { xoq_enc_key_delete(k); }
};
using KeyPtr = std::unique_ptr<xoq_enc_key_t, KeyDeleter>;

inline std::vector<uint8_t> hex(const std::string &text)
{
    return xoq_test::fromHex(text);
}

// The bytes of a key's part or of any buffer the library filled, to compare as a whole.
inline std::vector<uint8_t> bytesOf(const void *p, size_t n)
{
    const auto *b = static_cast<const uint8_t *>(p);
    return std::vector<uint8_t>(b, b + n);
}

// The two sides of a key exchange: Alice generates her pair, Bob starts from an empty key and
// takes his part from her public key.
inline KeyPtr generateAlice(int32_t type)
{
    return KeyPtr(xoq_enc_key_new_generate(type, nullptr, 0, nullptr, 0, 0));
}

inline KeyPtr newBob(int32_t type)
{
    return KeyPtr(xoq_enc_key_new(type));
}

// Checks that a table row fills exactly the named slots and leaves every other slot empty.
inline void expectOnlySlots(const xoq_enc_key_type_row_t &row, const std::set<std::string> &filled)
{
    const struct {
        const char *name;
        bool set;
    } slots[] = {
        {"enc", row.enc != nullptr},
        {"dec", row.dec != nullptr},
        {"enc_na", row.enc_na != nullptr},
        {"dec_na", row.dec_na != nullptr},
        {"sign_with_key_list", row.sign_with_key_list != nullptr},
        {"sign", row.sign != nullptr},
        {"verify", row.verify != nullptr},
        {"make_public_key", row.make_public_key != nullptr},
        {"public_key_size", row.public_key_size != nullptr},
        {"enc_out_size", row.enc_out_size != nullptr},
        {"dec_out_size", row.dec_out_size != nullptr},
        {"bob_shared_key", row.bob_shared_key != nullptr},
        {"alice_shared_key", row.alice_shared_key != nullptr},
        {"init", row.init != nullptr},
        {"from_public_data", row.from_public_data != nullptr},
        {"generate", row.generate != nullptr},
        {"delete_key", row.delete_key != nullptr},
    };
    for (const auto &s : slots) {
        EXPECT_EQ(s.set, filled.count(s.name) == 1) << s.name;
    }
}

// While alive, the random source replays the given bytes over and over, or fails every call.
class FixedRandom {
  public:
    explicit FixedRandom(std::vector<uint8_t> bytes, bool fail = false)
        : m_bytes(std::move(bytes)), m_fail(fail)
    {
        xoq_random_set_test_source(&FixedRandom::fill, this);
    }
    ~FixedRandom() { xoq_random_set_test_source(nullptr, nullptr); }
    FixedRandom(const FixedRandom &) = delete;
    FixedRandom &operator=(const FixedRandom &) = delete;

  private:
    static int fill(void *ctx, void *buf, uint32_t len)
    {
        auto *self = static_cast<FixedRandom *>(ctx);
        if (self->m_fail) {
            return 1;
        }
        auto *out = static_cast<uint8_t *>(buf);
        for (uint32_t i = 0; i < len; i++) {
            out[i] = self->m_bytes[i % self->m_bytes.size()];
        }
        return 0;
    }
    std::vector<uint8_t> m_bytes;
    bool m_fail;
};

// A buffer of a stated capacity with guard bytes on both sides; data() is deliberately odd
// (one byte past an aligned start) so that no code may rely on alignment.
class GuardedBuffer {
  public:
    static constexpr size_t kGuard = 17;
    static constexpr uint8_t kFill = 0xA5;
    explicit GuardedBuffer(size_t capacity)
        : m_capacity(capacity), m_storage(capacity + 2 * kGuard + 1, kFill)
    {
    }
    uint8_t *data() { return m_storage.data() + kGuard + 1; }
    size_t capacity() const { return m_capacity; }
    // True when nothing outside [0, capacity) changed.
    bool guardsIntact() const
    {
        for (size_t i = 0; i < m_storage.size(); i++) {
            bool inside = i >= kGuard + 1 && i < kGuard + 1 + m_capacity;
            if (!inside && m_storage[i] != kFill) {
                return false;
            }
        }
        return true;
    }
    // True when nothing at all changed.
    bool untouched() const
    {
        for (uint8_t b : m_storage) {
            if (b != kFill) {
                return false;
            }
        }
        return true;
    }
    std::vector<uint8_t> bytes(size_t n) { return std::vector<uint8_t>(data(), data() + n); }

  private:
    size_t m_capacity;
    std::vector<uint8_t> m_storage;
};

} // namespace enc_test

#endif
