// The whole-key record and the per-part forms of keys and signatures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enc_key_test_util.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"

using enc_test::KeyPtr;

namespace {

// The header takes 36 bytes: private, public and inheritor sizes at 0, 8 and 16, the time of last
// use at 24 and the type at 32. Fields of 16384, 16384 and 2048 bytes follow, ending at 34852;
// four more bytes bring the record to a multiple of 8.
constexpr size_t kRecordSize = 34856;
// The public part's place is part of the layout even where a Blowfish record leaves it empty.
constexpr size_t kPrivAt = 36, kInheritorAt = 32804;
[[maybe_unused]] constexpr size_t kPubAt = 16420;

// Reads a little-endian number byte by byte, from the highest down, so neither alignment nor the
// machine's byte order matters. The bytes 48 10 followed by zeros give 0x1048 = 4168.
uint64_t u64At(const uint8_t *p, size_t at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; i--) {
        v = v << 8 | p[at + i];
    }
    return v;
}

// The inverse of u64At(). The vector must already reach at + 8, as nothing here grows it.
void putU64(std::vector<uint8_t> &rec, size_t at, uint64_t v)
{
    for (int i = 0; i < 8; i++) {
        rec[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void putI32(std::vector<uint8_t> &rec, size_t at, int32_t v)
{
    for (int i = 0; i < 4; i++) {
        // Converting to unsigned first gives the shift a defined bit pattern: -1 is written as
        // four bytes ff.
        rec[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
}

// Copies the allocated record into a vector and frees the original. ASSERT macros need a void
// function, so a failed serialisation is noted with EXPECT and returned as an empty vector, which
// the callers' size checks can catch.
std::vector<uint8_t> recordOf(const xoq_enc_key_t *key)
{
    std::unique_ptr<xoq_enc_key_serealize_t, decltype(&free)> rec(xoq_enc_key_serialize(key), free);
    EXPECT_NE(rec, nullptr);
    if (!rec) {
        return {};
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(rec.get());
    return std::vector<uint8_t>(bytes, bytes + kRecordSize);
}

KeyPtr bfKey()
{
    return KeyPtr(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_BF_CBC, "secret", 6, "seed", 4, 32));
}

// The range is half open: from is checked, to is not.
bool zeroRange(const std::vector<uint8_t> &v, size_t from, size_t to)
{
    for (size_t i = from; i < to; i++) {
        if (v[i]) {
            return false;
        }
    }
    return true;
}

TEST(KeyRecord, BlowfishRecordLayout)
{
    KeyPtr key = bfKey();
    const auto rec = recordOf(key.get());
    ASSERT_EQ(rec.size(), kRecordSize);
    // A Blowfish schedule is 18 subkeys and 4 * 256 table entries of 4 bytes each: 1042 * 4 =
    // 4168.
    EXPECT_EQ(u64At(rec.data(), 0), 4168u);
    // The public and inheritor sizes, both zero for this type.
    EXPECT_TRUE(zeroRange(rec, 8, 24));
    EXPECT_EQ(static_cast<int64_t>(u64At(rec.data(), 24)), key->last_used);
    EXPECT_EQ(rec[32], 2);
    // The type is a 4-byte little-endian number, so the 2 is in its first byte and the other three
    // are zero.
    EXPECT_TRUE(zeroRange(rec, 33, 36));
    EXPECT_EQ(std::memcmp(rec.data() + kPrivAt, key->priv, 4168), 0);
    // The unused rest of the private field, both later fields and the tail must be zero, so that
    // no leftover memory contents end up in a record.
    EXPECT_TRUE(zeroRange(rec, kPrivAt + 4168, kRecordSize));
}

TEST(KeyRecord, BlowfishRoundTripDecryptsWhatTheFirstKeyEncrypted)
{
    KeyPtr key = bfKey();
    const auto rec = recordOf(key.get());
    // Read from an odd address: files and callers hand out unaligned bytes.
    std::vector<uint8_t> shifted(rec.size() + 1);
    std::memcpy(shifted.data() + 1, rec.data(), rec.size());
    KeyPtr back(xoq_enc_key_deserialize(shifted.data() + 1, rec.size()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type, XOQ_ENC_KEY_TYPE_BF_CBC);
    // A record keeps the time of last use, unlike xoq_enc_key_dup(), which resets it.
    EXPECT_EQ(back->last_used, key->last_used);
    // An inheritor size of 0 must give a null pointer, not an empty allocation.
    EXPECT_EQ(back->inheritor, nullptr);
    // The record holds no function pointers; the operations have to be restored from the type
    // number.
    ASSERT_NE(back->dec_na, nullptr);

    const std::string msg = "stream packet body";
    std::vector<uint8_t> ct(40), pt(40);
    // 18 bytes give 32: the 8-byte IV and a padded body of 24.
    ASSERT_EQ(key->enc_na(key.get(), msg.data(), msg.size(), ct.data(), ct.size()), 32u);
    ASSERT_EQ(back->dec_na(back.get(), ct.data(), 32, pt.data(), pt.size()), msg.size());
    EXPECT_EQ(std::string(pt.begin(), pt.begin() + msg.size()), msg);
}

TEST(KeyRecord, IaesRecordCarriesTheIv)
{
    KeyPtr key(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_IAES, "kex", 3, "seed", 4, 32));
    const auto rec = recordOf(key.get());
    ASSERT_EQ(rec.size(), kRecordSize);
    EXPECT_EQ(u64At(rec.data(), 0), 32u);
    EXPECT_EQ(u64At(rec.data(), 16), 16u);
    EXPECT_EQ(std::memcmp(rec.data() + kInheritorAt, key->inheritor, 16), 0);

    KeyPtr back(xoq_enc_key_deserialize(rec.data(), rec.size()));
    ASSERT_NE(back, nullptr);
    uint8_t a[32], b[32];
    ASSERT_EQ(key->enc_na(key.get(), "login", 5, a, sizeof(a)), 16u);
    ASSERT_EQ(back->enc_na(back.get(), "login", 5, b, sizeof(b)), 16u);
    // IAES adds no randomness, so equal ciphertexts show that both the key and the IV came through
    // the record.
    EXPECT_EQ(std::memcmp(a, b, 16), 0);
}

// These are the values a header claims, whatever the record really contains. The sizes are 64 bits
// wide, as in the record, so that 2^63 can be written.
struct BadRecord {
    const char *what;
    int32_t type;
    uint64_t priv_size, pub_size, inheritor_size;
};

// Every size is checked before a byte is copied; types whose buffers hold pointers, and numbers
// without a built type, have no record at all.
const BadRecord kBadRecords[] = {
    {"private size one past its field", 1, 16385, 0, 0},
    {"private size 2^63", 2, uint64_t{1} << 63, 0, 0},
    {"public size past its field", 11, 0, 16385, 0},
    {"inheritor size past its field", 11, 0, 0, 2049},
    {"schedule of the wrong size", 2, 100, 0, 0},
    {"Blowfish key with a public part", 2, 4168, 8, 0},
    {"IAES key of 31 bytes", 0, 31, 0, 16},
    {"pointer-holding type", 22, 16, 16, 0},
    {"pointer-holding type, empty", 8, 0, 0, 0},
    {"unassigned number", 9, 0, 0, 0},
    {"type past the table", 24, 0, 0, 0},
    {"negative type", -1, 0, 0, 0},
};

TEST(KeyRecord, RecordsOutsideTheFormatAreRefused)
{
    for (const auto &bad : kBadRecords) {
        SCOPED_TRACE(bad.what);
        // The record has the right length and is otherwise zero, so a refusal can only come from
        // the header values set below. For example, type 2 with private size 100 fails because
        // Blowfish requires exactly 4168.
        std::vector<uint8_t> rec(kRecordSize, 0);
        putU64(rec, 0, bad.priv_size);
        putU64(rec, 8, bad.pub_size);
        putU64(rec, 16, bad.inheritor_size);
        putI32(rec, 32, bad.type);
        EXPECT_EQ(xoq_enc_key_deserialize(rec.data(), rec.size()), nullptr);
    }
}

TEST(KeyRecord, WrongLengthsAreRefused)
{
    KeyPtr key = bfKey();
    auto rec = recordOf(key.get());
    // The extra byte keeps the longest claimed size, kRecordSize + 1, inside the vector. The
    // contents remain a valid record, so the length alone is wrong.
    rec.push_back(0);
    for (size_t size : {size_t{0}, kRecordSize - 1, kRecordSize + 1}) {
        EXPECT_EQ(xoq_enc_key_deserialize(rec.data(), size), nullptr) << size;
    }
    EXPECT_EQ(xoq_enc_key_deserialize(nullptr, kRecordSize), nullptr);
}

TEST(KeyRecord, KeysThatDoNotFitAreNotSerialised)
{
    EXPECT_EQ(xoq_enc_key_serialize(nullptr), nullptr);
    KeyPtr structured(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    EXPECT_EQ(xoq_enc_key_serialize(structured.get()), nullptr);

    // A Blowfish key with a public half is not one this type makes.
    KeyPtr odd = bfKey();
    odd->pub = calloc(1, 8);
    // The same rule holds in both directions: a Blowfish record claiming 8 public bytes is refused
    // on reading, and such a key is refused on writing.
    odd->pub_size = 8;
    EXPECT_EQ(xoq_enc_key_serialize(odd.get()), nullptr);
}

// A record may give a key of any type without fixed sizes an inheritor buffer, whether or not
// its type uses one; deleting the key frees it. The sanitizer's leak check at the program's end
// is what sees one that stays.
TEST(KeyRecord, EveryInheritorARecordGivesGoesWithItsKey)
{
    std::vector<int32_t> taken;
    // Goes through every number in the table, unassigned ones included, with no list of types to
    // keep up to date. Types that refuse the record give null, which deletion accepts.
    for (int32_t type = 0; type < XOQ_ENC_KEY_TYPE_COUNT; ++type) {
        // The sizes run from one byte to the full 2048-byte field.
        for (uint64_t size : {uint64_t{1}, uint64_t{16}, uint64_t{328}, uint64_t{2048}}) {
            std::vector<uint8_t> rec(kRecordSize, 0);
            putU64(rec, 16, size);
            putI32(rec, 32, type);
            rec[kInheritorAt] = 0x5a;
            xoq_enc_key_t *key = xoq_enc_key_deserialize(rec.data(), rec.size());
            if (key) {
                EXPECT_EQ(key->inheritor_size, size) << "type " << type;
                // Remembers which types accepted a record, so the check after the loops can tell a
                // real pass from one where the type was simply refused.
                taken.push_back(type);
            }
            xoq_enc_key_delete(key);
        }
    }
    // The type whose inheritor stayed behind, found by fuzzing 36-byte records.
    EXPECT_NE(std::find(taken.begin(), taken.end(), XOQ_ENC_KEY_TYPE_DEFEO), taken.end());
}

TEST(KeyParts, ByteTypesCopyTheirHalves)
{
    KeyPtr key = bfKey();
    size_t size = 1;
    // The serialised half is a separate allocation that the caller must release with free.
    std::unique_ptr<void, decltype(&free)> priv(xoq_enc_key_serialize_priv_key(key.get(), &size),
                                                free);
    ASSERT_NE(priv, nullptr);
    ASSERT_EQ(size, 4168u);
    EXPECT_EQ(std::memcmp(priv.get(), key->priv, size), 0);
    EXPECT_EQ(xoq_enc_key_serialize_pub_key(key.get(), &size), nullptr); // no public half
    // size still held 4168 from the call before, so 0 here shows that the call resets it when
    // there is nothing to return.
    EXPECT_EQ(size, 0u);

    KeyPtr other(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_BF_CBC));
    // A new Blowfish key has its operations but no schedule; this call has to supply both the
    // buffer and its size.
    ASSERT_EQ(xoq_enc_key_deserialize_priv_key(other.get(), priv.get(), 4168), 0);
    EXPECT_EQ(other->priv_size, 4168u);
    EXPECT_EQ(std::memcmp(other->priv, key->priv, 4168), 0);
}

TEST(KeyParts, FixedSizeTypesRefuseOtherSizes)
{
    // One byte longer than the schedule, so that even the oversized length below stays within real
    // memory.
    std::vector<uint8_t> bytes(4169, 7);
    KeyPtr bf(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_BF_CBC));
    for (size_t size : {size_t{0}, size_t{4167}, size_t{4169}}) {
        EXPECT_EQ(xoq_enc_key_deserialize_priv_key(bf.get(), bytes.data(), size), -1) << size;
    }
    // Refused calls must leave the key as it was, without a size that no buffer backs.
    EXPECT_EQ(bf->priv_size, 0u);
    // Blowfish has no public half, so any public bytes offered to it are refused.
    EXPECT_EQ(xoq_enc_key_deserialize_pub_key(bf.get(), bytes.data(), 8), -1);

    KeyPtr iaes(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_IAES));
    // 16 bytes would be a valid AES key length elsewhere, but IAES takes exactly 32.
    EXPECT_EQ(xoq_enc_key_deserialize_priv_key(iaes.get(), bytes.data(), 16), -1);
    EXPECT_EQ(xoq_enc_key_deserialize_priv_key(iaes.get(), bytes.data(), 32), 0);
    EXPECT_EQ(xoq_enc_key_deserialize_priv_key(nullptr, bytes.data(), 32), -1);
    EXPECT_EQ(xoq_enc_key_deserialize_priv_key(iaes.get(), nullptr, 32), -1);
}

TEST(KeyParts, StructuredTypesWithoutACodecAreRefused)
{
    // Ring signatures and the NewHope exchange keep structures no byte copy can carry.
    for (int type : {XOQ_ENC_KEY_TYPE_NEWHOPE_CPA_KEM, XOQ_ENC_KEY_TYPE_SIG_RINGCT20}) {
        SCOPED_TRACE(type);
        KeyPtr key(xoq_enc_key_new(type));
        uint8_t bytes[64] = {};
        EXPECT_EQ(xoq_enc_key_deserialize_pub_key(key.get(), bytes, sizeof(bytes)), -1);
        // A failed call must not record a size for a public half that was never stored.
        EXPECT_EQ(key->pub_size, 0u);
        size_t size = sizeof(bytes);
        EXPECT_EQ(xoq_enc_key_deserialize_sign(type, bytes, &size), nullptr);
    }
}

TEST(KeyParts, ByteTypeSignaturesAreCopies)
{
    const uint8_t sig[5] = {1, 2, 3, 4, 5};
    size_t size = sizeof(sig);
    // The size is passed by pointer: it gives the input length and, after the call, the length of
    // the result.
    void *copy = xoq_enc_key_deserialize_sign(XOQ_ENC_KEY_TYPE_BF_CBC, sig, &size);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(size, sizeof(sig));
    EXPECT_EQ(std::memcmp(copy, sig, sizeof(sig)), 0);
    void *again = xoq_enc_key_serialize_sign(XOQ_ENC_KEY_TYPE_BF_CBC, copy, &size);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::memcmp(again, sig, sizeof(sig)), 0);
    // Both copies are separate allocations and are released one by one, by the type they were made
    // for; sig itself stays on the stack.
    xoq_enc_key_signature_delete(XOQ_ENC_KEY_TYPE_BF_CBC, copy);
    xoq_enc_key_signature_delete(XOQ_ENC_KEY_TYPE_BF_CBC, again);
    xoq_enc_key_signature_delete(XOQ_ENC_KEY_TYPE_BF_CBC, nullptr);
}

} // namespace
