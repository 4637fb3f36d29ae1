// The key object and the key-type table: creation, duplication, release, names and sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xoq_enc_key.h"

namespace {

// The type is a plain number, not an enum constant, so renumbering the enum makes the table test
// fail.
struct RowExpectation {
    int type;
    const char *name; // nullptr: unassigned or not built
};

// Names of the assigned numbers; the numbers travel to the servers and never move.
const RowExpectation kRows[] = {
    {0, "IAES"},   {2, "BF_CBC"}, {3, "BF_OFB"}, {9, nullptr},  {11, "MSRLN"}, {12, nullptr},
    {13, nullptr}, {14, nullptr}, {15, nullptr}, {16, nullptr}, {17, nullptr}, {18, nullptr},
};

TEST(EncKeyTable, AssignedNumbersCarryTheirNames)
{
    // Named rows are checked in both directions, number to name and name to number; rows without a
    // name must give null.
    for (const auto &row : kRows) {
        SCOPED_TRACE(row.type);
        const char *name = xoq_enc_key_type_name(row.type);
        if (row.name) {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, row.name);
            EXPECT_EQ(xoq_enc_key_type_find(row.name), row.type);
        } else {
            EXPECT_EQ(name, nullptr);
        }
    }
    // The table holds the numbers 0 to 23, so 24 is the first one past it.
    EXPECT_EQ(xoq_enc_key_type_name(24), nullptr);
    EXPECT_EQ(xoq_enc_key_type_name(-1), nullptr);
    EXPECT_EQ(xoq_enc_key_type_find("bf_cbc"), -1); // exact, case-sensitive match only
    EXPECT_EQ(xoq_enc_key_type_find(nullptr), -1);
}

TEST(EncKeyTable, UnnamedRowsHaveNoOperation)
{
    for (int type = 0; type < XOQ_ENC_KEY_TYPE_COUNT; ++type) {
        const xoq_enc_key_type_row_t &row = xoq_enc_key_type_table[type];
        if (row.name) {
            continue;
        }
        SCOPED_TRACE(type);
        // Cleared with memset so that padding bytes are zero as well, since the comparison below
        // covers the raw bytes of the whole row.
        xoq_enc_key_type_row_t empty;
        std::memset(&empty, 0, sizeof(empty));
        EXPECT_EQ(std::memcmp(&row, &empty, sizeof(row)), 0);
    }
}

TEST(EncKey, OutOfRangeTypesGiveNoKey)
{
    // Numbers outside the table give no key at all, whereas an unassigned number inside it, such
    // as 9, still gives an empty one.
    for (int type : {-1, 24, 1000}) {
        EXPECT_EQ(xoq_enc_key_new(type), nullptr);
        EXPECT_EQ(xoq_enc_key_new_generate(type, "k", 1, nullptr, 0, 32), nullptr);
    }
}

TEST(EncKey, UnassignedTypeGivesAZeroedKeyOfThatType)
{
    xoq_enc_key_t *key = xoq_enc_key_new(9);
    ASSERT_NE(key, nullptr);
    xoq_enc_key_t expected;
    std::memset(&expected, 0, sizeof(expected));
    // The type is the one field allowed to be nonzero; a buffer, size or operation set for an
    // unassigned number would break the comparison.
    expected.type = 9;
    EXPECT_EQ(std::memcmp(key, &expected, sizeof(expected)), 0);
    EXPECT_EQ(xoq_enc_key_get_enc_size(key, 10), 0u);
    EXPECT_EQ(xoq_enc_key_get_dec_size(key, 10), 0u);
    // With no operation behind them, these calls must report failure through their return value
    // and not jump through a null pointer.
    EXPECT_EQ(xoq_enc_key_make_public_key(key, nullptr), -1);
    EXPECT_EQ(xoq_enc_key_public_key_size(key), 0u);
    // Deletion has to cope with a type that has no delete operation, and with a null key.
    xoq_enc_key_delete(key);
    xoq_enc_key_delete(nullptr);
}

TEST(EncKey, SymmetricKeysHaveTheirOperationsBeforeGeneration)
{
    // The operations are set when the key is created; generation later supplies only the material.
    for (int type : {XOQ_ENC_KEY_TYPE_IAES, XOQ_ENC_KEY_TYPE_BF_CBC, XOQ_ENC_KEY_TYPE_BF_OFB}) {
        SCOPED_TRACE(type);
        xoq_enc_key_t *key = xoq_enc_key_new(type);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->type, type);
        EXPECT_NE(key->enc, nullptr);
        EXPECT_NE(key->dec, nullptr);
        EXPECT_NE(key->enc_na, nullptr);
        EXPECT_NE(key->dec_na, nullptr);
        // These are session ciphers, so the two slots for deriving a shared key stay empty.
        EXPECT_EQ(key->bob_shared_key, nullptr);
        EXPECT_EQ(key->alice_shared_key, nullptr);
        // A key without material refuses rather than encrypting under a zero or missing key.
        uint8_t out[64];
        // IAES is left out because its new key already owns a zeroed key and IV, and encrypting
        // with them succeeds.
        if (type != XOQ_ENC_KEY_TYPE_IAES) {
            EXPECT_EQ(key->enc_na(key, "abc", 3, out, sizeof(out)), 0u);
        }
        xoq_enc_key_delete(key);
    }
}

TEST(EncKey, DuplicateIsIndependentOfTheSource)
{
    const std::string kex(32, '\x5a');
    xoq_enc_key_t *src =
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_BF_CBC, kex.data(), kex.size(), "seed", 4, 32);
    ASSERT_NE(src, nullptr);
    const std::string plain = "a request body of some length";
    std::vector<uint8_t> ct(xoq_enc_key_get_enc_size(src, plain.size()));
    // The size call is exact: the ciphertext fills the vector completely.
    ASSERT_EQ(src->enc_na(src, plain.data(), plain.size(), ct.data(), ct.size()), ct.size());

    xoq_enc_key_t *copy = xoq_enc_key_dup(src);
    ASSERT_NE(copy, nullptr);
    // The copy needs its own buffer, because the source and its buffer are released before the
    // copy is used.
    EXPECT_NE(copy->priv, src->priv);
    EXPECT_EQ(copy->priv_size, src->priv_size);
    // The time of last use is not carried over; a duplicate starts at 0.
    EXPECT_EQ(copy->last_used, 0);
    // Deleting the source first turns any memory still shared with it into a use after free when
    // the copy decrypts.
    xoq_enc_key_delete(src);

    std::vector<uint8_t> out(ct.size());
    ASSERT_EQ(copy->dec_na(copy, ct.data(), ct.size(), out.data(), out.size()), plain.size());
    // The output vector is as long as the ciphertext, so only its first plain.size() bytes are the
    // message.
    EXPECT_EQ(std::string(out.begin(), out.begin() + plain.size()), plain);
    xoq_enc_key_delete(copy);
}

TEST(EncKey, DuplicateOfIaesCarriesKeyAndIv)
{
    xoq_enc_key_t *src = xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_IAES, "kex", 3, "s", 1, 32);
    ASSERT_NE(src, nullptr);
    xoq_enc_key_t *copy = xoq_enc_key_dup(src);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->inheritor_size, 16u);
    // For IAES the inheritor holds the IV. It needs its own buffer just as priv does, or deleting
    // both keys would free it twice.
    EXPECT_NE(copy->inheritor, src->inheritor);
    EXPECT_EQ(std::memcmp(copy->inheritor, src->inheritor, 16), 0);
    EXPECT_EQ(std::memcmp(copy->priv, src->priv, 32), 0);
    xoq_enc_key_delete(src);
    xoq_enc_key_delete(copy);
}

TEST(EncKey, DuplicateRefusesWhatItCannotCopy)
{
    EXPECT_EQ(xoq_enc_key_dup(nullptr), nullptr);
    xoq_enc_key_t *key = xoq_enc_key_new(9);
    ASSERT_NE(key, nullptr);
    key->type = -1;
    EXPECT_EQ(xoq_enc_key_dup(key), nullptr);
    // The original type is put back so that the key is deleted as the type it was created with.
    key->type = 9;
    xoq_enc_key_delete(key);
    // These types keep structures with pointers in priv and pub; a byte copy would share them.
    for (int type : {8, 20, 21, 22, 23}) {
        xoq_enc_key_t *structured = xoq_enc_key_new(type);
        // Creating these types works; the refusal belongs to duplication alone.
        ASSERT_NE(structured, nullptr);
        EXPECT_EQ(xoq_enc_key_dup(structured), nullptr) << type;
        xoq_enc_key_delete(structured);
    }
}

TEST(EncKey, SizeCallsWithoutTheSlotGiveZero)
{
    // MSRLN is an assigned type without size operations, so a named type must give 0 here just as
    // an unassigned one does.
    xoq_enc_key_t *key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_MSRLN);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(xoq_enc_key_get_enc_size(key, 100), 0u);
    EXPECT_EQ(xoq_enc_key_get_dec_size(key, 100), 0u);
    xoq_enc_key_delete(key);
    EXPECT_EQ(xoq_enc_key_get_enc_size(nullptr, 100), 0u);
}

TEST(EncKey, InitReturnsZero)
{
    EXPECT_EQ(xoq_enc_init(), 0);
    EXPECT_EQ(xoq_enc_key_init(), 0);
    xoq_enc_deinit();
    // A null key must be accepted here without a crash.
    xoq_enc_key_update(nullptr);
}

} // namespace
