// Transactions and their items: every item kind against bytes written by hand, item sizes of
// bytes from outside, the item search, and signature verification with a real key.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "c_log_capture.h"
#include "chain_test_util.h"
#include "xoq_chain_datum_tx.h"
#include "xoq_chain_datum_tx_receipt.h"
#include "xoq_sign.h"

namespace {

using namespace chain_test;
using Tx = xoq_chain_datum_tx_t;

// Builds each kind of transaction item through the library and compares the result byte for byte
// with a layout assembled by offset, then feeds cut or falsified bytes to the size, search, check
// and signature functions. Small helpers produce recognisable hashes and addresses and turn items
// and transactions back into byte vectors. The fixtures share one signing key per suite, and the
// search fixture adds a fresh three-item transaction for each test. Adders may replace the
// transaction they are given, so calls on an owned one pass through onTx, which hands the pointer
// out and takes it back. Expected offsets assume a 12-byte header with the items packed behind it.
xoq_hash_fast_t patternHash(uint8_t first)
{
    xoq_hash_fast_t h;
    for (size_t i = 0; i < sizeof(h.raw); ++i) {
        h.raw[i] = static_cast<uint8_t>(first + i);
    }
    return h;
}

// XOR with 0xA0 makes neighbouring address bytes differ, so an address copied to a shifted offset
// cannot compare equal to the expected bytes.
xoq_chain_addr_t patternAddr()
{
    xoq_chain_addr_t a;
    for (size_t i = 0; i < sizeof(a.raw); ++i) {
        a.raw[i] = static_cast<uint8_t>(0xA0 ^ i);
    }
    return a;
}

void putBytes(Bytes &b, size_t at, const void *p, size_t n)
{
    std::memcpy(&b.at(at), p, n);
    ASSERT_LE(at + n, b.size());
}

// A null item becomes an empty vector, so a constructor that failed shows up as a comparison
// mismatch instead of a read through null.
Bytes itemBytes(const uint8_t *item)
{
    return item ? bytesOf(item, xoq_chain_tx_item_size(item)) : Bytes();
}

// The key is made once per suite, not per test. A derived fixture inherits both suite functions
// and the same static pointer; this works because gtest finishes one suite before it starts the
// next, so each set-up is paired with its own tear-down.
class ChainItems : public ::testing::Test {
  protected:
    // release() moves ownership from the smart pointer to the raw static, which leaves
    // TearDownTestSuite as the place where the key is freed.
    static void SetUpTestSuite() { key_ = dilithiumKey("item key").release(); }
    static void TearDownTestSuite() { xoq_enc_key_delete(key_); }
    static xoq_enc_key_t *key_;
};

xoq_enc_key_t *ChainItems::key_;

// Each expected layout starts as zeros and receives fields at literal offsets, so padding and
// reserved bytes are compared too. A constructor that left them uninitialised would fail here, and
// such bytes would also change what a signature covers.
TEST_F(ChainItems, ConstructorsMatchHandWrittenLayouts)
{
    const xoq_hash_fast_t h = patternHash(0x10);
    const xoq_chain_addr_t a = patternAddr();
    const Bytes params = {'p', 'a', 'r', 'a', 'm'};
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The first conditional output stores the hash of the public key, not the key itself, so the
    // expected bytes need this digest.
    const Bytes keyHash = sha3(publicKeyBytes(key_));

    Bytes in(40, 0);
    in[0] = 0x00;
    putBytes(in, 4, h.raw, 32);
    putLe(in, 36, 0x01020304, 4);

    Bytes condIn(44, 0);
    condIn[0] = 0x50;
    putBytes(condIn, 4, h.raw, 32);
    putLe(condIn, 36, 7, 4);
    putLe(condIn, 40, 0xFFFFFFFF, 4);

    // The 77-byte address starts at 16 and ends the item: 16 + 77 = 93.
    Bytes out(93, 0);
    out[0] = 0x10;
    putLe(out, 8, 0x1122334455667788ull, 8);
    putBytes(out, 16, a.raw, 77);

    // The text field begins where a plain output would end, at 93, and holds ten bytes: nine
    // characters and a closing zero, giving 103.
    Bytes textOut(103, 0);
    textOut[0] = 0x11;
    putLe(textOut, 8, 42, 8);
    putBytes(textOut, 16, a.raw, 77);
    putBytes(textOut, 93, "ninechars", 9);

    // The hash starts at the odd offset 23 and fills bytes 23 to 54; byte 55 stays zero and still
    // counts towards the item's 56 bytes.
    Bytes textHash(56, 0);
    textHash[0] = 0x40;
    putBytes(textHash, 4, "tok", 3);
    putBytes(textHash, 23, h.raw, 32);

    // The three conditional outputs share a 148-byte head, with the subtype at 1, the value at 8
    // and the parameter length at 144. Parameters follow at once, so five of them make an item of
    // 153 bytes.
    auto condHead = [&](uint8_t subtype, uint64_t value) {
        Bytes c(148, 0);
        c[0] = 0x60;
        c[1] = subtype;
        putLe(c, 8, value, 8);
        putLe(c, 144, params.size(), 4);
        append(c, params);
        return c;
    };
    // Constructor arguments do not follow the order of the fields: the 32-bit value is passed
    // after the last 64-bit one but is stored before it, at 72. Distinct patterns in each field
    // make any mix-up visible.
    Bytes cond1 = condHead(1, 500);
    putBytes(cond1, 32, keyHash.data(), 32);
    putLe(cond1, 64, 0xA1A2A3A4A5A6A7A8ull, 8);
    putLe(cond1, 72, 0xB1B2B3B4, 4);
    putLe(cond1, 80, 0xC1C2C3C4C5C6C7C8ull, 8);
    // The text occupies ten bytes from 40, which puts the next 64-bit field at the unaligned
    // offset 50.
    Bytes cond2 = condHead(2, 600);
    putLe(cond2, 32, 0xD1D2D3D4D5D6D7D8ull, 8);
    putBytes(cond2, 40, "srv", 3);
    putLe(cond2, 50, 0xE1E2E3E4E5E6E7E8ull, 8);
    // The address ends at 117 and the ten bytes start at 128; the gap between them must stay zero.
    Bytes cond3 = condHead(3, 700);
    putLe(cond3, 32, 99, 8);
    putBytes(cond3, 40, a.raw, 77);
    putBytes(cond3, 128, ten, 10);

    const struct {
        const char *name;
        uint8_t *item;
        Bytes want;
    } rows[] = {
        {"input", xoq_chain_item_input_new(&h, 0x01020304), in},
        {"conditional input", xoq_chain_item_cond_input_new(&h, 7, 0xFFFFFFFF), condIn},
        {"output", xoq_chain_item_output_new(&a, 0x1122334455667788ull), out},
        {"output with text", xoq_chain_item_text_output_new(&a, 42, "ninechars"), textOut},
        {"text and hash", xoq_chain_item_text_hash_new(&h, "tok"), textHash},
        {"conditional output 1",
         xoq_chain_item_cond_output_new(key_, 0xA1A2A3A4A5A6A7A8ull, 500, 0xC1C2C3C4C5C6C7C8ull,
                                        0xB1B2B3B4, params.data(), params.size()),
         cond1},
        {"conditional output 2",
         xoq_chain_item_cond_output2_new(600, 0xD1D2D3D4D5D6D7D8ull, "srv", 0xE1E2E3E4E5E6E7E8ull,
                                         params.data(), params.size()),
         cond2},
        {"conditional output 3",
         xoq_chain_item_cond_output3_new(700, 99, &a, ten, params.data(), params.size()), cond3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The row carries a raw pointer, and from here the smart pointer owns it and frees it at
        // the end of the iteration.
        HeapPtr<uint8_t> item(row.item);
        ASSERT_TRUE(item);
        EXPECT_EQ(xoq_chain_tx_item_type(item.get()), row.want[0]);
        EXPECT_EQ(itemBytes(item.get()), row.want);
        // The bounded size is asked of the handwritten bytes rather than the constructed item, so
        // it is tested independently of the constructor.
        EXPECT_EQ(xoq_chain_tx_item_size_bounded(row.want.data(), row.want.size()),
                  row.want.size());
    }
    // With no item to read, the type comes back as 0xFF, the same value that item_find takes as a
    // match for any type.
    EXPECT_EQ(xoq_chain_tx_item_type(nullptr), 0xFF);
}

// The signature item is an 8-byte head followed by a complete sign block. Its bytes vary with the
// signature, so the test checks structure and then verifies the block instead of comparing with a
// fixed layout.
TEST_F(ChainItems, SignatureItemWrapsABlockOverTheData)
{
    HeapPtr<uint8_t> item(xoq_chain_item_signature_new(key_, "items", 5));
    ASSERT_TRUE(item);
    const size_t n = xoq_chain_tx_item_size(item.get());
    const Bytes b = bytesOf(item.get(), n);
    EXPECT_EQ(b[0], 0x30);
    EXPECT_EQ(Bytes(b.begin() + 1, b.begin() + 4), Bytes(3, 0));
    // The u32 at offset 4 counts the block alone, so it must equal the item size less the 8-byte
    // head.
    EXPECT_EQ(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24, static_cast<int>(n - 8));
    size_t sign_size = 0;
    const uint8_t *sign = xoq_chain_item_signature_get(item.get(), n, &sign_size);
    // The getter returns a pointer into the item, not a copy, so it is valid only as long as the
    // item is.
    ASSERT_EQ(sign, item.get() + 8);
    EXPECT_EQ(sign_size, n - 8);
    EXPECT_EQ(xoq_sign_verify_sized(sign, sign_size, "items", 5), 1);

    // The block must fill the item exactly, and the item must be a signature item.
    EXPECT_EQ(xoq_chain_item_signature_get(item.get(), n - 1, nullptr), nullptr);
    Bytes other = b;
    other[0] = 0x31;
    EXPECT_EQ(xoq_chain_item_signature_get(other.data(), n, nullptr), nullptr);
    Bytes lying = b;
    // The item's head takes 8 bytes and S sits 8 bytes into the block, hence offset 16. Raising S
    // makes the block claim n - 7 bytes where the item holds n - 8.
    putLe(lying, 8 + 8, (b[16] | b[17] << 8) + 1, 2); // the block's S one larger
    EXPECT_EQ(xoq_chain_item_signature_get(lying.data(), n, nullptr), nullptr);
    EXPECT_EQ(xoq_chain_item_signature_new(nullptr, "x", 1), nullptr);
}

// Refusal means a null return. The text limit is nine characters because the ten-byte field also
// needs its closing zero: "ninechars" is accepted by the layout test and "tencharsxx" is refused
// here.
TEST_F(ChainItems, ConstructorsRefuseMissingArgumentsAndLongTexts)
{
    const xoq_hash_fast_t h = patternHash(0);
    const xoq_chain_addr_t a = patternAddr();
    const uint8_t ten[10] = {};
    // Wrapping the calls in functions delays each one until its turn in the loop, where its result
    // gets an owner and a failure can name its row.
    const std::function<uint8_t *()> refused[] = {
        [&] { return xoq_chain_item_input_new(nullptr, 1); },
        [&] { return xoq_chain_item_cond_input_new(nullptr, 1, 2); },
        [&] { return xoq_chain_item_output_new(nullptr, 1); },
        [&] { return xoq_chain_item_text_output_new(nullptr, 1, "t"); },
        [&] { return xoq_chain_item_text_output_new(&a, 1, nullptr); },
        [&] { return xoq_chain_item_text_output_new(&a, 1, "tencharsxx"); },
        [&] { return xoq_chain_item_text_hash_new(&h, "tencharsxx"); },
        [&] { return xoq_chain_item_text_hash_new(nullptr, "t"); },
        [&] { return xoq_chain_item_cond_output_new(nullptr, 1, 2, 3, 4, "p", 1); },
        [&] { return xoq_chain_item_cond_output_new(key_, 1, 2, 3, 4, nullptr, 1); },
        [&] { return xoq_chain_item_cond_output2_new(1, 2, nullptr, 3, "p", 1); },
        [&] { return xoq_chain_item_cond_output2_new(1, 2, "tencharsxx", 3, "p", 1); },
        [&] { return xoq_chain_item_cond_output3_new(1, 2, nullptr, ten, "p", 1); },
        [&] { return xoq_chain_item_cond_output3_new(1, 2, &a, nullptr, "p", 1); },
    };
    for (size_t i = 0; i < sizeof(refused) / sizeof(refused[0]); ++i) {
        HeapPtr<uint8_t> item(refused[i]());
        EXPECT_EQ(item, nullptr) << "row " << i;
    }
}

// Items from outside: the size comes from the type and the item's own fields, and is refused
// unless the fixed part and the whole item lie within the bytes given.
TEST(ChainItemSize, BoundedByTheBytesGiven)
{
    // n bytes of the type, with a size field of width bytes at offset at (width 0: none)
    auto item = [](uint8_t type, size_t n, size_t at = 0, uint64_t field = 0, size_t width = 0) {
        Bytes b(n, 0);
        b[0] = type;
        putLe(b, at, field, width);
        return b;
    };
    // A type 0x20 item has 16 fixed bytes plus the length stored at 8, so 16 + 8 = 24.
    const Bytes sized = item(0x20, 24, 8, 8, 4);
    const Bytes sig = item(0x30, 20, 4, 12, 4);
    // 8 + 0xFFFFFFFF is 0x100000007. Added in 32 bits it would shrink to 7 and pass as a tiny
    // item, so the sum has to be made in a wider type and then refused.
    const Bytes sigHuge = item(0x30, 20, 4, 0xFFFFFFFF, 4);
    const Bytes cond = item(0x60, 150, 144, 2, 4);
    // A receipt stores its whole size at 33, not the length of its tail, so the field itself must
    // be 40. The next row stores 20, less than the 37 header bytes, and is refused although 40
    // bytes are present.
    const Bytes receipt = item(0x70, 40, 33, 40, 2);
    const Bytes shortReceipt = item(0x70, 40, 33, 20, 2);

    const struct {
        const char *name;
        Bytes bytes;
        size_t size;
    } rows[] = {
        {"input", item(0x00, 40), 40},
        {"output", item(0x10, 93), 93},
        {"output with text", item(0x11, 103), 103},
        {"sized by the u32 at 8", sized, 24},
        {"signature by the u32 at 4", sig, 20},
        {"signature sized past 32 bits", sigHuge, 0},
        {"text and hash", item(0x40, 56), 56},
        {"conditional input", item(0x50, 44), 44},
        {"conditional output", cond, 150},
        {"receipt", receipt, 40},
        {"receipt smaller than its header", shortReceipt, 0},
        {"no item type", item(0x99, 64), 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto heap = heapCopy<uint8_t>(row.bytes);
        EXPECT_EQ(xoq_chain_tx_item_size_bounded(heap.get(), row.bytes.size()), row.size);
        // Every truncation is refused without a read past what is given.
        for (size_t n = 0; n < row.size; ++n) {
            auto part = heapCopy<uint8_t>(Bytes(row.bytes.begin(), row.bytes.begin() + n));
            ASSERT_EQ(xoq_chain_tx_item_size_bounded(part.get(), n), 0u) << n;
        }
    }
    EXPECT_EQ(xoq_chain_tx_item_size(nullptr), 0u);
}

struct TxDeleter {
    void operator()(Tx *tx) const { xoq_chain_tx_free(tx); }
};
using TxPtr = std::unique_ptr<Tx, TxDeleter>;

// The size is taken from the transaction's own header, so this suits only transactions whose
// header is known to agree with their memory.
Bytes txBytes(const Tx *tx)
{
    return bytesOf(tx, xoq_chain_tx_size(tx));
}

// Runs fn on the transaction held by p as the adders want it, through a pointer to pointer.
template <typename F> auto onTx(TxPtr &p, F fn)
{
    // An adder may move the transaction while growing it. Releasing first and resetting to
    // whatever tx holds afterwards keeps the smart pointer from freeing an old address; after a
    // refusal the unchanged pointer is simply taken back.
    Tx *tx = p.release();
    auto rc = fn(&tx);
    p.reset(tx);
    return rc;
}

// Adds items through the adders and expects the same bytes as the separate item constructors, laid
// end to end behind the header.
TEST_F(ChainItems, TransactionGrowsItemByItem)
{
    // The creation time cannot be predicted, so it is bracketed by one clock reading before and
    // one after; equality is allowed at both ends.
    const uint64_t before = static_cast<uint64_t>(time(nullptr));
    TxPtr tx(xoq_chain_tx_new());
    ASSERT_TRUE(tx);
    EXPECT_EQ(xoq_chain_tx_size(tx.get()), 12u);
    const Bytes head = txBytes(tx.get());
    uint64_t created = 0;
    // The time is little-endian in the first eight bytes, so reading from byte 7 down to 0 puts
    // the highest byte in first.
    for (int i = 7; i >= 0; --i) {
        created = created << 8 | head[i];
    }
    EXPECT_GE(created, before);
    EXPECT_LE(created, static_cast<uint64_t>(time(nullptr)));

    const xoq_hash_fast_t h = patternHash(1);
    const xoq_chain_addr_t a = patternAddr();
    EXPECT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_input(t, &h, 3); }), 1);
    EXPECT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_output(t, &a, 10); }), 1);
    EXPECT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_text_output(t, &a, 11, "txt"); }), 1);
    // This adder reports success with 0 where its neighbours return 1. The byte comparison below
    // shows that its item was added.
    EXPECT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_cond_input(t, &h, 1, 2); }), 0);
    EXPECT_EQ(
        onTx(tx,
             [&](Tx **t) { return xoq_chain_tx_add_cond_output(t, key_, 1, 2, 3, 4, "pp", 2); }),
        1);

    HeapPtr<uint8_t> in(xoq_chain_item_input_new(&h, 3));
    HeapPtr<uint8_t> out(xoq_chain_item_output_new(&a, 10));
    HeapPtr<uint8_t> textOut(xoq_chain_item_text_output_new(&a, 11, "txt"));
    HeapPtr<uint8_t> condIn(xoq_chain_item_cond_input_new(&h, 1, 2));
    HeapPtr<uint8_t> condOut(xoq_chain_item_cond_output_new(key_, 1, 2, 3, 4, "pp", 2));
    // The eight time bytes come from the real transaction; the size of the items and the items
    // themselves are built independently.
    Bytes want(head.begin(), head.begin() + 8);
    Bytes items;
    for (const uint8_t *i : {in.get(), out.get(), textOut.get(), condIn.get(), condOut.get()}) {
        append(items, itemBytes(i));
    }
    want.resize(12);
    putLe(want, 8, items.size(), 4);
    append(want, items);
    EXPECT_EQ(txBytes(tx.get()), want);
    EXPECT_EQ(xoq_chain_tx_check(tx.get(), want.size()), 0);

    // Refusals leave the transaction as it was.
    const Bytes noItem = {0x99, 0, 0, 0};
    // A type without a known size cannot be appended, because the adder would not know how many
    // bytes to copy.
    EXPECT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_item(t, noItem.data()); }), -1);
    EXPECT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_input(t, nullptr, 3); }), -1);
    EXPECT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_cond_input(t, nullptr, 1, 2); }), -1);
    EXPECT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_text_output(t, &a, 1, nullptr); }),
              -1);
    EXPECT_EQ(txBytes(tx.get()), want);
    Tx *none = nullptr;
    EXPECT_EQ(xoq_chain_tx_add_item(&none, in.get()), -1);
    EXPECT_EQ(xoq_chain_tx_size(nullptr), 0u);
}

TEST(ChainTx, AddInputsSumsTheValuesOfTheEntries)
{
    TxPtr tx(xoq_chain_tx_new());
    xoq_chain_tx_list_out_t e1{patternHash(1), 5, 1000};
    xoq_chain_tx_list_out_t e2{patternHash(2), 6, 234};
    xoq_list_t *list = xoq_list_append(xoq_list_append(nullptr, &e1), &e2);
    // The return value is the sum of the entries' values, 1000 + 234, not a success code like that
    // of the single adders.
    EXPECT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_inputs(t, list); }), 1234u);
    xoq_list_free(list);
    int count = 0;
    xoq_list_t *inputs = xoq_chain_tx_items_list(tx.get(), 0x00, &count);
    ASSERT_EQ(count, 2);
    // Comparing the second input shows that the order of the list is kept and that each input
    // takes its own hash and index.
    HeapPtr<uint8_t> want(xoq_chain_item_input_new(&e2.hash, 6));
    EXPECT_EQ(itemBytes(static_cast<const uint8_t *>(inputs->next->data)), itemBytes(want.get()));
    xoq_list_free(inputs);
}

// Adds a small transaction to the shared key, with known offsets among the items: input at 0 (40
// bytes), output at 40 (93 bytes), conditional output at 133 (149 bytes).
class ChainTxSearch : public ChainItems {
  protected:
    // An input, an output and a conditional output.
    void SetUp() override
    {
        m_tx.reset(xoq_chain_tx_new());
        const xoq_hash_fast_t h = patternHash(1);
        const xoq_chain_addr_t a = patternAddr();
        ASSERT_EQ(onTx(m_tx, [&](Tx **t) { return xoq_chain_tx_add_input(t, &h, 0); }), 1);
        ASSERT_EQ(onTx(m_tx, [&](Tx **t) { return xoq_chain_tx_add_output(t, &a, 5); }), 1);
        ASSERT_EQ(
            onTx(m_tx,
                 [&](Tx **t) { return xoq_chain_tx_add_cond_output(t, key_, 1, 2, 3, 4, "p", 1); }),
            1);
    }
    TxPtr m_tx;
};

TEST_F(ChainTxSearch, ItemFindSkipsToThePositionAndMatchesTheType)
{
    // Offsets in the table count from the first item, behind the 12-byte header.
    const auto *items = reinterpret_cast<const uint8_t *>(m_tx.get()) + 12;
    // The position is both input and output: the search starts at it and leaves the index of the
    // match there. 0xFF matches any type and 0xFE both kinds of output. From 2 with 0xFE the
    // output at 1 is skipped and the conditional output is found; -5 behaves like 0.
    const struct {
        int from;
        uint8_t type;
        int position; // -1: nothing found
        long offset;
        size_t size;
    } rows[] = {
        {0, 0xFE, 1, 40, 93}, {2, 0xFE, 2, 133, 149}, {3, 0xFE, -1, 0, 0},
        {0, 0xFF, 0, 0, 40},  {1, 0xFF, 1, 40, 93},   {0, 0x60, 2, 133, 149},
        {0, 0x30, -1, 0, 0},  {-5, 0x00, 0, 0, 40},   {1, 0x00, -1, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(::testing::Message() << "from " << row.from << " type " << int(row.type));
        int position = row.from;
        size_t size = 0;
        const uint8_t *item = xoq_chain_tx_item_find(m_tx.get(), &position, row.type, &size);
        if (row.position < 0) {
            EXPECT_EQ(item, nullptr);
        } else {
            EXPECT_EQ(item, items + row.offset);
            EXPECT_EQ(position, row.position);
            EXPECT_EQ(size, row.size);
        }
    }
    int position = 0;
    EXPECT_EQ(xoq_chain_tx_item_find(nullptr, &position, 0xFF, nullptr), nullptr);
    EXPECT_EQ(xoq_chain_tx_item_find(m_tx.get(), nullptr, 0xFF, nullptr), nullptr);

    int count = -1;
    xoq_list_t *outputs = xoq_chain_tx_items_list(m_tx.get(), 0xFE, &count);
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(outputs && outputs->next);
    // List entries point into the transaction itself, so the list is usable only until the
    // transaction is grown or freed.
    EXPECT_EQ(outputs->data, items + 40);
    EXPECT_EQ(outputs->next->data, items + 133);
    xoq_list_free(outputs);
}

TEST_F(ChainTxSearch, CondOutputFindCountsAmongTheOutputs)
{
    int index = -9;
    const auto *items = reinterpret_cast<const uint8_t *>(m_tx.get()) + 12;
    // The index counts outputs only: the conditional output is item 2 but output 1, because the
    // input is not counted.
    EXPECT_EQ(xoq_chain_tx_cond_output_find(m_tx.get(), &index), items + 133);
    EXPECT_EQ(index, 1);

    TxPtr plain(xoq_chain_tx_new());
    const xoq_chain_addr_t a = patternAddr();
    index = -9;
    EXPECT_EQ(xoq_chain_tx_cond_output_find(plain.get(), &index), nullptr);
    // The index is written even when nothing is found: -1 here without outputs, and 2 below after
    // two plain ones. A caller therefore has to test the pointer, not the index.
    EXPECT_EQ(index, -1);
    ASSERT_EQ(onTx(plain, [&](Tx **t) { return xoq_chain_tx_add_output(t, &a, 1); }), 1);
    ASSERT_EQ(onTx(plain, [&](Tx **t) { return xoq_chain_tx_add_text_output(t, &a, 1, "x"); }), 1);
    EXPECT_EQ(xoq_chain_tx_cond_output_find(plain.get(), &index), nullptr);
    EXPECT_EQ(index, 2);
}

TEST_F(ChainTxSearch, CheckAcceptsOnlyWholeItems)
{
    const Bytes full = txBytes(m_tx.get());
    for (size_t n = 0; n <= full.size(); ++n) {
        Bytes part(full.begin(), full.begin() + n);
        // Below 12 bytes the header is itself incomplete and has no whole size field to adjust.
        if (n >= 12) {
            putLe(part, 8, n - 12, 4); // the header agrees; only the items can be cut
        }
        auto heap = heapCopy<uint8_t>(part);
        // Items end at 12 + 40 = 52, 52 + 93 = 145 and 145 + 149 = 294, the full size. A bare
        // header also passes, as a transaction without items.
        const bool boundary = n == 12 || n == 52 || n == 145 || n == full.size();
        EXPECT_EQ(xoq_chain_tx_check(heap.get(), n), boundary ? 0 : -1) << n;
    }
    // A header that claims more or fewer item bytes than there are.
    Bytes more = full;
    putLe(more, 8, full.size() - 12 + 1, 4);
    EXPECT_EQ(xoq_chain_tx_check(more.data(), more.size()), -1);
    Bytes fewer = full;
    putLe(fewer, 8, full.size() - 12 - 1, 4);
    EXPECT_EQ(xoq_chain_tx_check(fewer.data(), fewer.size()), -1);
}

// Distinguishes the results: 1 for valid, 0 for a signature that does not match, and negative
// codes for transactions whose structure rules out verifying, so callers must not treat the result
// as a plain boolean.
TEST_F(ChainItems, VerifySignaturesOverTheItemsBefore)
{
    const xoq_chain_addr_t a = patternAddr();
    TxPtr tx(xoq_chain_tx_new());
    EXPECT_EQ(xoq_chain_tx_verify_signatures(tx.get()), -1);
    EXPECT_EQ(xoq_chain_tx_verify_signatures(nullptr), -2);
    ASSERT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_output(t, &a, 77); }), 1);
    EXPECT_EQ(xoq_chain_tx_verify_signatures(tx.get()), -4);
    ASSERT_EQ(onTx(tx, [&](Tx **t) { return xoq_chain_tx_add_signature(t, key_); }), 1);
    EXPECT_EQ(xoq_chain_tx_verify_signatures(tx.get()), 1);

    // A second signature covers the output and the first signature.
    KeyPtr second = dilithiumKey("second signer");
    // The second signature goes onto a copy, because the variants below rely on a transaction with
    // exactly one.
    TxPtr twice(heapCopy<Tx>(txBytes(tx.get())).release());
    ASSERT_EQ(onTx(twice, [&](Tx **t) { return xoq_chain_tx_add_signature(t, second.get()); }), 1);
    EXPECT_EQ(xoq_chain_tx_verify_signatures(twice.get()), 1);

    const Bytes signedTx = txBytes(tx.get());
    // Each variant starts again from the signed bytes, so changes do not add up.
    auto variant = [&](const std::function<void(Bytes &)> &change) {
        Bytes b = signedTx;
        change(b);
        TxPtr t(heapCopy<Tx>(b).release());
        return xoq_chain_tx_verify_signatures(t.get());
    };
    const size_t sigItem = 12 + 93;
    xoq_test::CLogCapture log;
    // Offset 20 of the output lies within its address, which starts at 16. The structure stays
    // intact, so the result is 0 and not a negative code.
    EXPECT_EQ(variant([](Bytes &b) { b[12 + 20] ^= 1; }), 0) << "output changed";
    // The header is updated to include the new output, so every item is well formed; what fails is
    // that the last item is no longer a signature.
    EXPECT_EQ(variant([&](Bytes &b) {
                  HeapPtr<uint8_t> out(xoq_chain_item_output_new(&a, 1));
                  append(b, itemBytes(out.get()));
                  putLe(b, 8, b.size() - 12, 4);
              }),
              -4)
        << "output after the signature";
    EXPECT_EQ(variant([](Bytes &b) { putLe(b, 8, b.size() - 12 - 1, 4); }), -3)
        << "signature item runs past the items";
    EXPECT_EQ(variant([](Bytes &b) { b[12] = 0x99; }), -3) << "item of size 0";
    // The item keeps its own size, so the walk over the items still succeeds. Only opening the
    // block finds the mismatch, hence -4 and a log message rather than -3.
    EXPECT_EQ(variant([&](Bytes &b) {
                  // the block inside announces one byte more than its item holds
                  const size_t s = b[sigItem + 16] | b[sigItem + 17] << 8;
                  putLe(b, sigItem + 16, s + 1, 2);
              }),
              -4)
        << "block header larger than its item";
    EXPECT_TRUE(log.contains("Incorrect signature's header, possible corrupted data"));
    EXPECT_EQ(variant([&](Bytes &b) {
                  // P is read at offset 12 of the block. The signature follows the 16-byte block
                  // header and the P key bytes, so the flipped byte is the eleventh of the
                  // signature proper.
                  const size_t p = b[sigItem + 20] | b[sigItem + 21] << 8;
                  b[sigItem + 8 + 16 + p + 10] ^= 1;
              }),
              0)
        << "signature bytes changed";
}

} // namespace
