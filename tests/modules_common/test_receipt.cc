// Receipts: the record layout against bytes assembled by hand, the structural check of records
// from a node, signing with a real node key and reading the signatures back, and the walk over
// tails that lie about their sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "c_log_capture.h"
#include "chain_test_util.h"
#include "xoq_chain_datum_tx_receipt.h"
#include "xoq_sign.h"

namespace {

using namespace chain_test;
using Receipt = xoq_chain_datum_tx_receipt_t;

// Builds receipts both through the library and by hand, and checks that creation, checking,
// signing and lookup agree on one layout: a 37-byte header followed by a tail of extensions or
// sign blocks. The header states the whole size and the tail size separately, and many cases work
// by making the two disagree with each other or with the bytes given. Signing tests share two real
// keys and pass the record by pointer to pointer, since it grows with each signature. Tail tests
// use unsigned dummy blocks, because the walk depends only on the sizes in the block headers.
constexpr uint64_t kSrvUid = 0x0102030405060708ull;
// No byte value occurs twice across the four constants, so a swapped field or a wrong byte order
// cannot compare equal.
constexpr uint32_t kUnitCode = 0xA1B2C3D4u;
constexpr uint64_t kUnitCount = 0x1112131415161718ull;
constexpr uint64_t kValue = 0xF1F2F3F4F5F6F7F8ull;

// The record written offset by offset: type, info, size, tail_size, tail.
Bytes handReceipt(const Bytes &tail, size_t sizeField, size_t tailField)
{
    // Both size fields are parameters instead of being computed, so a test can write a header that
    // contradicts its tail. The reserved bytes keep their zeros, which the library's own records
    // must match.
    Bytes r(37, 0);
    r[0] = 0x70;
    putLe(r, 1, kSrvUid, 8);
    putLe(r, 9, kUnitCode, 4); // 13..16 reserved, zero
    putLe(r, 17, kUnitCount, 8);
    putLe(r, 25, kValue, 8);
    putLe(r, 33, sizeField, 2);
    putLe(r, 35, tailField, 2);
    append(r, tail);
    return r;
}

// The honest form: the size field counts header and tail together, the tail field the tail alone.
// Five tail bytes give 42 and 5.
Bytes handReceipt(const Bytes &tail)
{
    return handReceipt(tail, 37 + tail.size(), tail.size());
}

HeapPtr<Receipt> create(const Bytes &ext)
{
    return HeapPtr<Receipt>(xoq_chain_datum_tx_receipt_create(kSrvUid, kUnitCode, kUnitCount,
                                                              kValue, ext.data(), ext.size()));
}

// The length comes from the record's own size field, so a wrong field shows as a vector of the
// wrong length.
Bytes recordBytes(const Receipt *r)
{
    return bytesOf(r, xoq_chain_datum_tx_receipt_get_size(r));
}

TEST(Receipt, CreateMatchesHandAssembledLayout)
{
    // An empty vector may supply a null pointer along with size 0, and creation must accept that.
    // Null with a size above zero is refused in the next test.
    const struct {
        const char *name;
        Bytes ext;
    } rows[] = {
        {"no extensions", {}},
        {"five extension bytes", {'a', 'b', 'c', 'd', 'e'}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto r = create(row.ext);
        ASSERT_TRUE(r);
        EXPECT_EQ(xoq_chain_datum_tx_receipt_get_size(r.get()), 37 + row.ext.size());
        EXPECT_EQ(recordBytes(r.get()), handReceipt(row.ext));
        EXPECT_EQ(xoq_chain_datum_tx_receipt_signs_count(r.get(), 37), 0u);
    }
    EXPECT_EQ(xoq_chain_datum_tx_receipt_header_size(), 37u);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_get_size(nullptr), 0u);
}

TEST(Receipt, CreateRefusesWhatTheSizeFieldCannotHold)
{
    xoq_test::CLogCapture log;
    // The size field has 16 bits and counts the header too, so the largest extension is 65535 - 37
    // = 65498 bytes. One more would wrap the field to 0.
    EXPECT_TRUE(create(Bytes(65535 - 37)));
    EXPECT_FALSE(create(Bytes(65535 - 37 + 1)));
    EXPECT_TRUE(log.contains("Receipt extensions of 65499 bytes don't fit"));
    EXPECT_EQ(xoq_chain_datum_tx_receipt_create(1, 2, 3, 4, nullptr, 5), nullptr);
}

// Records as a node might send them; each must be taken or refused whole.
TEST(Receipt, CheckTakesOnlyRecordsWhoseFieldsAgreeWithTheirSize)
{
    const Bytes tail(24, 0x5A);
    // The honest size is 37 + 24 = 61, so the rows below try 60 and 62 in the size field and 23
    // and 25 in the tail field.
    const size_t n = 37 + tail.size();
    const Bytes header = handReceipt({});
    Bytes wrongType = handReceipt(tail);
    wrongType[0] = 0x71;
    // Each refused row breaks one rule. The last two are shorter than the header: 35 bytes end
    // just before the tail size and 36 cut it in half, so it cannot be read at all.
    const struct {
        const char *name;
        Bytes record;
        bool ok;
    } rows[] = {
        {"header only", handReceipt({}), true},
        {"with tail", handReceipt(tail), true},
        {"size field one short", handReceipt(tail, n - 1, tail.size()), false},
        {"size field one over", handReceipt(tail, n + 1, tail.size()), false},
        {"tail_size one short", handReceipt(tail, n, tail.size() - 1), false},
        {"tail_size one over", handReceipt(tail, n, tail.size() + 1), false},
        {"size and tail_size both zero", handReceipt(tail, 0, 0), false},
        {"type other than receipt", wrongType, false},
        {"35 bytes", Bytes(header.begin(), header.begin() + 35), false},
        {"36 bytes", Bytes(header.begin(), header.begin() + 36), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto heap = heapCopy<uint8_t>(row.record);
        EXPECT_EQ(xoq_chain_datum_tx_receipt_check(heap.get(), row.record.size()), row.ok ? 0 : -1);
        // Copying must accept exactly what the check accepts, and an accepted record must come out
        // unchanged.
        HeapPtr<Receipt> copy(xoq_chain_datum_tx_receipt_from_bytes(heap.get(), row.record.size()));
        EXPECT_EQ(copy != nullptr, row.ok);
        if (copy) {
            EXPECT_EQ(bytesOf(copy.get(), row.record.size()), row.record);
        }
    }
}

// The fields keep stating 77 bytes at each cut, so even cuts beyond the 37-byte header are refused
// for disagreeing with the size given.
TEST(Receipt, CheckRefusesEveryTruncation)
{
    const Bytes full = handReceipt(Bytes(40, 0x33));
    for (size_t n = 0; n < full.size(); ++n) {
        auto heap = heapCopy<uint8_t>(Bytes(full.begin(), full.begin() + n));
        EXPECT_EQ(xoq_chain_datum_tx_receipt_check(heap.get(), n), -1) << n;
    }
}

TEST(Receipt, GetInfoReadsTheFieldsBack)
{
    auto r = create({1, 2, 3});
    xoq_chain_receipt_info_t info{};
    // The record takes 37 + 3 = 40 bytes, and the caller must pass exactly that; 41 is refused
    // below before any field is trusted.
    ASSERT_EQ(xoq_chain_datum_tx_receipt_get_info(r.get(), 40, &info), 0);
    EXPECT_EQ(info.srv_uid, kSrvUid);
    EXPECT_EQ(info.unit_code, kUnitCode);
    EXPECT_EQ(info.unit_count, kUnitCount);
    EXPECT_EQ(info.value, kValue);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_get_info(r.get(), 41, &info), -1);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_get_info(r.get(), 40, nullptr), -1);
}

// Holds two different keys for the whole suite, so that tests can tell which of two signers made a
// block. The tests only read them.
class ReceiptSigning : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        node_ = dilithiumKey("node key").release();
        other_ = dilithiumKey("someone else").release();
    }
    static void TearDownTestSuite()
    {
        xoq_enc_key_delete(node_);
        xoq_enc_key_delete(other_);
    }
    static xoq_enc_key_t *node_;
    static xoq_enc_key_t *other_;
};

xoq_enc_key_t *ReceiptSigning::node_;
xoq_enc_key_t *ReceiptSigning::other_;

// The sign type, the two sizes and the node's public key of a block, checked from its bytes.
void expectBlockOfKey(const uint8_t *block, size_t size, const Bytes &pkey)
{
    // The assertion leaves this helper at once, so a missing block is reported without being read.
    ASSERT_NE(block, nullptr);
    Bytes b = bytesOf(block, size);
    // The top byte is widened before the shift; as an int, a byte of 0x80 or more shifted by 24
    // would not fit.
    const size_t s = b[8] | b[9] << 8 | b[10] << 16 | static_cast<size_t>(b[11]) << 24;
    const size_t p = b[12] | b[13] << 8 | b[14] << 16 | static_cast<size_t>(b[15]) << 24;
    EXPECT_EQ(b[0] | b[1] << 8, 0x0102); // SIG_DILITHIUM
    EXPECT_EQ(p, pkey.size());
    // S comes before P in the header, but the key bytes come before the signature in the body. The
    // three parts must fill the block without a remainder.
    EXPECT_EQ(16 + s + p, size);
    EXPECT_EQ(Bytes(b.begin() + 16, b.begin() + 16 + p), pkey);
}

// Signs one record with two keys and checks that the first signature survives the second.
TEST_F(ReceiptSigning, SignAppendsBlocksThatVerifyOverTheInfo)
{
    auto r = create({});
    Receipt *rec = r.release();
    // Signing may move the record, so ownership is given up first and rec is wrapped again only
    // after the last signing call. The return value is the new whole size, which the next call
    // needs as its input.
    const size_t one = xoq_chain_datum_tx_receipt_sign(&rec, 37, node_);
    ASSERT_GT(one, 37u);
    const size_t block = one - 37;
    const size_t two = xoq_chain_datum_tx_receipt_sign(&rec, one, other_);
    HeapPtr<Receipt> signed2(rec);
    ASSERT_EQ(two, 37 + 2 * block); // both Dilithium blocks are of one size

    // The header has grown by both blocks; the info and type are untouched.
    const Bytes got = bytesOf(rec, two);
    // The expected header differs from an unsigned one only in its two size fields, each larger by
    // both blocks.
    Bytes head = handReceipt({}, two, two - 37);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 37), head);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_check(rec, two), 0);

    EXPECT_EQ(xoq_chain_datum_tx_receipt_signs_count(rec, two), 2u);
    size_t size0 = 0, size1 = 0;
    const uint8_t *s0 = xoq_chain_datum_tx_receipt_sign_get(rec, two, 0, &size0);
    const uint8_t *s1 = xoq_chain_datum_tx_receipt_sign_get(rec, two, 1, &size1);
    // The first block starts right behind the header and the second where the record ended after
    // one signature.
    EXPECT_EQ(s0, reinterpret_cast<const uint8_t *>(rec) + 37);
    EXPECT_EQ(s1, reinterpret_cast<const uint8_t *>(rec) + one);
    expectBlockOfKey(s0, size0, publicKeyBytes(node_));
    expectBlockOfKey(s1, size1, publicKeyBytes(other_));
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign_get(rec, two, 2, nullptr), nullptr);

    // Each block verifies over the 32 info bytes through the crypto library's own sized check.
    const Bytes info(got.begin() + 1, got.begin() + 33);
    // The signed bytes are 1 to 32, which leaves out the type and both size fields. That is why
    // adding the second block, which changes the sizes, does not invalidate the first.
    EXPECT_EQ(xoq_sign_verify_sized(s0, size0, info.data(), info.size()), 1);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign_verify(rec, two, 0), 1);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign_verify(rec, two, 1), 1);
    // An absent signature gives -2, distinct from the 0 of one that fails to verify.
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign_verify(rec, two, 2), -2);

    // The signer is named by the key hash inside the block, not by verifying.
    HeapPtr<xoq_sign_t> copy(xoq_chain_datum_tx_receipt_sign_copy(rec, two, 1));
    ASSERT_TRUE(copy);
    Bytes hash(32);
    ASSERT_TRUE(xoq_sign_get_pkey_hash(copy.get(), hash.data()));
    EXPECT_EQ(hash, sha3(publicKeyBytes(other_)));
    EXPECT_NE(hash, sha3(publicKeyBytes(node_)));

    // A changed unit count no longer verifies.
    reinterpret_cast<uint8_t *>(rec)[17] ^= 1;
    // Offset 17 is the lowest byte of the unit count and lies within the signed range. The sizes
    // are untouched, so the block is still found and only verification fails.
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign_verify(rec, two, 0), 0);
}

TEST_F(ReceiptSigning, SignKeepsExtensionsAndAppendsAfterThem)
{
    const Bytes ext = {9, 8, 7, 6, 5};
    Receipt *rec = create(ext).release();
    // The size passed in is 37 + 5 = 42, so the new block has to start at 42, behind the
    // extensions.
    const size_t n = xoq_chain_datum_tx_receipt_sign(&rec, 42, node_);
    HeapPtr<Receipt> owner(rec);
    ASSERT_GT(n, 42u);
    const Bytes got = bytesOf(rec, n);
    EXPECT_EQ(Bytes(got.begin() + 37, got.begin() + 42), ext);
    // Both fields must grow: the first to the whole size, the second to the extensions plus the
    // block.
    EXPECT_EQ(got[33] | got[34] << 8, static_cast<int>(n));
    EXPECT_EQ(got[35] | got[36] << 8, static_cast<int>(n - 37));
    // Everything from 42 to the end is one block whose own sizes fit exactly.
    EXPECT_EQ(xoq_sign_check_size(got.data() + 42, n - 42), 0);
}

// A refusal returns 0 and must leave the pointer and every byte alone, since the caller still owns
// the record and may go on using it.
TEST_F(ReceiptSigning, RefusedSignLeavesTheRecordAsItWas)
{
    xoq_test::CLogCapture log;
    Receipt *none = nullptr;
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign(&none, 37, node_), 0u);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign(nullptr, 37, node_), 0u);
    EXPECT_TRUE(log.contains("NULL receipt, can't add sign"));

    const Bytes lying = handReceipt(Bytes(8, 1), 45, 7); // tail_size says one byte less
    // This record has 65435 bytes, which leaves 100 before the 16-bit limit. It is valid as it
    // stands, but a Dilithium block does not fit into the remainder.
    const Bytes big = handReceipt(Bytes(65535 - 37 - 100, 2));
    const struct {
        const char *name;
        Bytes record;
        size_t given;
        xoq_enc_key_t *key;
        const char *message;
    } rows[] = {
        {"size one short of the field", handReceipt({}), 36, node_, "doesn't match its header"},
        {"size one over the field", handReceipt({}), 38, node_, "doesn't match its header"},
        {"tail_size disagrees", lying, 45, node_, "doesn't match its header"},
        {"no key", handReceipt({}), 37, nullptr, "Can't sign the receipt, may be smth with key?"},
        {"growth past 65535", big, big.size(), node_, "more than 65535, can't add sign"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        HeapPtr<Receipt> heap = heapCopy<Receipt>(row.record);
        Receipt *rec = heap.get();
        EXPECT_EQ(xoq_chain_datum_tx_receipt_sign(&rec, row.given, row.key), 0u);
        // An unchanged address matters because heap still owns it; had the call moved the record,
        // the smart pointer would free the wrong block.
        EXPECT_EQ(rec, heap.get());
        EXPECT_EQ(bytesOf(rec, row.record.size()), row.record);
        EXPECT_TRUE(log.contains(row.message));
    }
}

TEST_F(ReceiptSigning, EveryTruncationOfASignedRecordHidesTheCutSignature)
{
    Receipt *rec = create({}).release();
    const size_t n = xoq_chain_datum_tx_receipt_sign(&rec, 37, node_);
    HeapPtr<Receipt> owner(rec);
    ASSERT_GT(n, 37u);
    const Bytes full = bytesOf(rec, n);
    xoq_test::CLogCapture log;
    // Starts at 37 because at that cut the tail is empty, which is a valid unsigned record. From
    // 38 on a piece of the block remains.
    for (size_t cut = 37; cut < n; ++cut) {
        // The fields are made to agree with the cut, as a node that shortens a record would.
        Bytes part(full.begin(), full.begin() + cut);
        putLe(part, 33, cut, 2);
        putLe(part, 35, cut - 37, 2);
        auto heap = heapCopy<Receipt>(part);
        ASSERT_EQ(xoq_chain_datum_tx_receipt_sign_get(heap.get(), cut, 0, nullptr), nullptr) << cut;
        // The count includes the broken remainder as one entry, while the lookup refuses to return
        // it, so a count of 1 does not promise a usable signature.
        ASSERT_EQ(xoq_chain_datum_tx_receipt_signs_count(heap.get(), cut), cut == 37 ? 0u : 1u);
    }
    // There are n - 37 cuts and the one at 37 has nothing to report. Each of the other n - 38
    // gives one message for the lookup and the count together.
    EXPECT_EQ(log.count(") is corrupted"), n - 38);
}

// Tails assembled by hand: (sign size, key size) per block; positions found; the count; whether
// the walk reports corruption.
TEST(ReceiptTail, WalkStaysInsideTheRecord)
{
    // A block takes 16 + S + P bytes: 16 + 4 + 4 = 24 here and 16 + 10 + 6 = 32 for the next.
    const Bytes a = fakeSignBlock(0x0102, 4, 4, 0xAA);  // 24 bytes
    const Bytes b = fakeSignBlock(0x0003, 10, 6, 0xBB); // 32 bytes
    Bytes two = a;
    append(two, b);
    Bytes overrun = a;
    // This block's sizes call for 16 + 9 + 0 = 25 bytes, and after the last byte is dropped 24 are
    // left.
    append(overrun, fakeSignBlock(0x0102, 9, 0, 0xCC));
    overrun.pop_back(); // the second block is one byte short of its header's sizes
    Bytes fragment = a;
    append(fragment, Bytes(15, 0)); // less than a block header
    // 16 + S + P wraps to exactly the 40 bytes that follow the first block in 32 bits.
    Bytes wrap = a;
    Bytes w = fakeSignBlock(0x0102, 0, 0, 0xDD);
    w.resize(40, 0xDD);
    // S is 0x80000018 and P is 0x80000000, so with the 16 header bytes the sum is 0x100000028. Cut
    // to 32 bits that is 0x28, or 40, and the block would seem to fit.
    putLe(w, 8, 0x80000000u + 24, 4);
    putLe(w, 12, 0x80000000u, 4);
    append(wrap, w);

    // The second block is expected at 37 + 24 = 61. In the corrupted rows the count is one above
    // the number of blocks found, because the unreadable rest is counted once.
    const struct {
        const char *name;
        Bytes tail;
        std::vector<size_t> found; // offsets of the blocks sign_get finds, in order
        size_t count;
        bool corrupted;
    } rows[] = {
        {"no tail", {}, {}, 0, false},
        {"one block", a, {37}, 1, false},
        {"two blocks", two, {37, 61}, 2, false},
        {"second block overruns by one", overrun, {37}, 2, true},
        {"header fragment", fragment, {37}, 2, true},
        {"sizes wrapping in 32 bits", wrap, {37}, 2, true},
        {"bytes that are no block", Bytes(10, 0xEE), {}, 1, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        xoq_test::CLogCapture log;
        const Bytes r = handReceipt(row.tail);
        auto heap = heapCopy<Receipt>(r);
        const auto *base = reinterpret_cast<const uint8_t *>(heap.get());
        // The loop goes one index past the expected blocks to confirm that the lookup ends there
        // with null.
        for (size_t i = 0; i <= row.found.size(); ++i) {
            size_t size = 0;
            const uint8_t *s = xoq_chain_datum_tx_receipt_sign_get(heap.get(), r.size(),
                                                                   static_cast<uint16_t>(i), &size);
            if (i < row.found.size()) {
                ASSERT_EQ(s, base + row.found[i]);
                EXPECT_EQ(xoq_sign_check_size(s, size), 0);
            } else {
                EXPECT_EQ(s, nullptr);
            }
        }
        EXPECT_EQ(xoq_chain_datum_tx_receipt_signs_count(heap.get(), r.size()), row.count);
        EXPECT_EQ(log.contains(") is corrupted"), row.corrupted);
        if (row.corrupted) {
            // The message must name the size of the whole record, not that of its tail.
            EXPECT_TRUE(log.contains("(size=" + std::to_string(r.size()) + "d) is corrupted"));
        }
    }
}

TEST(ReceiptTail, LookupNeedsTheSizeTheRecordStates)
{
    const Bytes r = handReceipt(fakeSignBlock(0x0102, 4, 4, 0xAA));
    auto heap = heapCopy<Receipt>(r);
    EXPECT_NE(xoq_chain_datum_tx_receipt_sign_get(heap.get(), r.size(), 0, nullptr), nullptr);
    // The size given has to equal the size field exactly, so a smaller value hides even a complete
    // signature.
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign_get(heap.get(), r.size() - 1, 0, nullptr), nullptr);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign_get(nullptr, r.size(), 0, nullptr), nullptr);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_signs_count(nullptr, r.size()), 0u);

    // A tail_size shorter than the record narrows the walk to the tail it states.
    Bytes narrow = r;
    // The block needs 24 bytes and the tail now states 23, while the size field still says 61. The
    // lookup therefore finds no complete block, although the missing byte is there in memory.
    putLe(narrow, 35, 23, 2);
    auto heap2 = heapCopy<Receipt>(narrow);
    EXPECT_EQ(xoq_chain_datum_tx_receipt_sign_get(heap2.get(), narrow.size(), 0, nullptr), nullptr);
}

} // namespace
