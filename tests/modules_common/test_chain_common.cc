// Chain addresses against addresses assembled and base58-encoded in Python, hash texts against
// OpenSSL's SHA3-256, network ids, and the flag and signature dumps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "c_log_capture.h"
#include "chain_test_util.h"
#include "hex_util.h"
#include "xoq_chain_common.h"
#include "xoq_enc_base58.h"
#include "xoq_sign.h"

namespace {

using namespace chain_test;
using xoq_test::fromHex;
using xoq_test::toHex;

// Compares the chain helpers' results with values obtained another way: address rows from an
// included table, digests from OpenSSL, and byte layouts put together here. The address tests go
// from key hash to raw bytes to base58 text and back, then try damaged input. The text, network id
// and dump tests are mostly tables of input and exact output, since callers see these strings as
// they are. Strings and records the library allocates are held in HeapPtr, which frees them, and
// CLogCapture must exist before the call whose message is checked.
struct AddrRow {
    const char *name;
    uint64_t net_id;
    uint32_t sign_type;
    const char *key_hash;
    const char *addr;
    const char *text;
};

// The first row also serves as the valid address that FromTextRefusesAnythingButAValidAddress
// damages, so the table may not be empty.
const AddrRow kAddrRows[] = {
#include "chain_vectors.inc"
};

// Copies a fixed number of bytes without a length check, so b must hold at least sizeof(h.raw).
xoq_hash_fast_t hashOf(const Bytes &b)
{
    xoq_hash_fast_t h;
    std::memcpy(h.raw, b.data(), sizeof(h.raw));
    return h;
}

// Building a std::string from null is undefined; this way a null result shows up as a readable
// mismatch.
std::string str(const char *p)
{
    return p ? std::string(p) : std::string("(null)");
}

TEST(ChainAddr, FillAndTextMatchIndependentAddresses)
{
    for (const auto &row : kAddrRows) {
        SCOPED_TRACE(row.name);
        const xoq_hash_fast_t hash = hashOf(fromHex(row.key_hash));
        xoq_chain_addr_t addr;
        ASSERT_EQ(xoq_chain_addr_fill(&addr, row.sign_type, &hash, row.net_id), 0);
        EXPECT_EQ(toHex(addr.raw, sizeof(addr.raw)), row.addr);
        EXPECT_EQ(xoq_chain_addr_checksum_ok(&addr), 1);

        HeapPtr<char> text(xoq_chain_addr_to_text(&addr));
        EXPECT_EQ(str(text.get()), row.text);
        // Parses the table's text, not the one just produced, so an encoder error cannot be
        // cancelled out by the same error in the decoder.
        HeapPtr<xoq_chain_addr_t> back(xoq_chain_addr_from_text(row.text));
        ASSERT_TRUE(back);
        EXPECT_EQ(toHex(back->raw, sizeof(back->raw)), row.addr);
    }
    xoq_chain_addr_t addr;
    const xoq_hash_fast_t hash{};
    // Null arguments give -1, which for the checksum is a third answer besides its 1 for a match.
    EXPECT_EQ(xoq_chain_addr_fill(nullptr, 1, &hash, 1), -1);
    EXPECT_EQ(xoq_chain_addr_fill(&addr, 1, nullptr, 1), -1);
    EXPECT_EQ(xoq_chain_addr_checksum_ok(nullptr), -1);
    EXPECT_EQ(xoq_chain_addr_to_text(nullptr), nullptr);
}

TEST(ChainAddr, FromKeyHashesTheSerialisedPublicKey)
{
    KeyPtr key = dilithiumKey("address key");
    xoq_chain_addr_t addr;
    ASSERT_EQ(xoq_chain_addr_fill_from_key(&addr, key.get(), 0x1122334455667788ull), 0);

    // The 45 bytes are a leading 1, the network id at 1, the sign type at 9 and the hash of the
    // serialised public key at 13, with both numbers little-endian. The SHA3-256 of those 45 bytes
    // follows, 77 in all.
    Bytes want(45);
    want[0] = 1;
    putLe(want, 1, 0x1122334455667788ull, 8);
    putLe(want, 9, 0x0102, 4); // SIG_DILITHIUM's sign type
    const Bytes keyHash = sha3(publicKeyBytes(key.get()));
    std::memcpy(want.data() + 13, keyHash.data(), 32);
    // The hash is complete before append grows want, so it covers only the first 45 bytes.
    append(want, sha3(want));
    EXPECT_EQ(bytesOf(addr.raw, 77), want);

    xoq_test::CLogCapture log;
    // A key that was created but never generated has no public part. The call fails, and the
    // address filled above must stay as it was.
    KeyPtr empty(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    EXPECT_EQ(xoq_chain_addr_fill_from_key(&addr, empty.get(), 1), -1);
    EXPECT_TRUE(log.contains("Can't fill address from key, its empty"));
    EXPECT_EQ(bytesOf(addr.raw, 77), want);
}

TEST(ChainAddr, FromTextRefusesAnythingButAValidAddress)
{
    const Bytes good = fromHex(kAddrRows[0].addr);
    auto encode = [](const Bytes &b) {
        // The macro only gives enough room; the encoder returns the length it really wrote, and
        // the string is cut to that.
        std::string out(XOQ_ENC_BASE58_ENCODE_SIZE(b.size()), '\0');
        out.resize(xoq_enc_base58_encode(b.data(), b.size(), &out[0]));
        return out;
    };
    // Every byte of the decoding changed in turn: the checksum catches each one.
    for (size_t i = 0; i < good.size(); ++i) {
        // Encoding the damaged bytes again keeps the text valid base58 of the right length, so
        // neither of those checks can hide a missing checksum test.
        Bytes bad = good;
        bad[i] ^= 0x40;
        EXPECT_EQ(xoq_chain_addr_from_text(encode(bad).c_str()), nullptr) << i;
    }
    Bytes longer = good;
    // The first 77 bytes are still a valid address, so only a check of the decoded length can
    // refuse this one.
    longer.push_back(0);
    const struct {
        const char *name;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"76 bytes", encode(Bytes(good.begin(), good.end() - 1))},
        {"78 bytes", encode(longer)},
        {"character outside the alphabet", std::string(kAddrRows[0].text) + "0"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(xoq_chain_addr_from_text(row.text.c_str()), nullptr) << row.name;
    }
    EXPECT_EQ(xoq_chain_addr_from_text(nullptr), nullptr);
}

TEST(ChainHashText, MatchesTheDigestInBothCases)
{
    const struct {
        const char *name;
        Bytes hash;
    } rows[] = {
        {"zero bytes", Bytes(32, 0)},
        {"SHA3-256 of abc", sha3({'a', 'b', 'c'})},
        {"all ones", Bytes(32, 0xFF)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const xoq_hash_fast_t h = hashOf(row.hash);
        std::string lower = "0x" + toHex(row.hash);
        std::string upper = lower;
        // Starts behind "0x", since the prefix stays lower case in both forms.
        for (size_t i = 2; i < upper.size(); ++i) {
            upper[i] = static_cast<char>(toupper(upper[i]));
        }
        char buf[80];
        std::memset(buf, 0xEE, sizeof(buf));
        // 67 is "0x", 64 digits and the terminator; the result 66 leaves the terminator out. The
        // bytes behind it keep their 0xEE pattern if nothing is written past the given size.
        ASSERT_EQ(xoq_chain_hash_to_text(&h, buf, 67), 66);
        EXPECT_EQ(std::string(buf), lower);
        for (size_t i = 67; i < sizeof(buf); ++i) {
            ASSERT_EQ(static_cast<uint8_t>(buf[i]), 0xEE) << i;
        }
        HeapPtr<char> text(xoq_chain_hash_to_text_new(&h));
        EXPECT_EQ(str(text.get()), upper);
    }
}

TEST(ChainHashText, ShortBufferIsLoggedAndLeftEmpty)
{
    xoq_test::CLogCapture log;
    const xoq_hash_fast_t h{};
    // One byte short: the text would fit, but not its terminator.
    char buf[66];
    std::memset(buf, 'x', sizeof(buf));
    EXPECT_EQ(xoq_chain_hash_to_text(&h, buf, sizeof(buf)), -1);
    EXPECT_EQ(buf[0], '\0');
    // Only the first byte is cleared; no partial hash is left in the buffer.
    EXPECT_EQ(buf[1], 'x');
    EXPECT_TRUE(log.contains("String for hash too small, need 67 but have only 66"));
    EXPECT_EQ(xoq_chain_hash_to_text(&h, buf, 0), -1);
    EXPECT_EQ(xoq_chain_hash_to_text(nullptr, buf, sizeof(buf)), -1);
    EXPECT_EQ(xoq_chain_hash_to_text_new(nullptr), nullptr);
}

// The prefix picks the base, so "010" is octal 8 and "4660" decimal. 0 doubles as the failure
// value, which is why even a well-formed "0x0" logs the wrong-input message.
TEST(ChainNetId, ReadsCNotation)
{
    const struct {
        const char *text;
        uint64_t id;
    } rows[] = {
        {"0x0000000000000001", 1},
        {"0x00000000000000a1", 0xA1},
        {"0x7FFFFFFF", 0x7FFFFFFF},
        {"4660", 4660},
        {"010", 8},
        {"0xFFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
        {"0x10000000000000000", 0}, // does not fit 64 bits
        {"0x0", 0},
        {"", 0},
        {"net", 0},
    };
    for (const auto &row : rows) {
        xoq_test::CLogCapture log;
        EXPECT_EQ(xoq_chain_net_id_from_text(row.text), row.id) << row.text;
        EXPECT_TRUE(log.contains(std::string("net id: ") + row.text));
        EXPECT_EQ(log.contains(std::string("Wrong input string \"") + row.text +
                               "\" not recognized as network id"),
                  row.id == 0)
            << row.text;
    }
    EXPECT_EQ(xoq_chain_net_id_from_text(nullptr), 0u);
}

std::string flagsDump(uint16_t flags)
{
    // Starts with text already in the string, so the result also shows that the dump appends and
    // does not overwrite.
    xoq_string_t *s = xoq_string_new("flags: ");
    xoq_chain_flags_dump(s, flags);
    std::string out(s->str, s->len);
    xoq_string_free(s, 1);
    return out;
}

// 0x0006 has bits 1 and 2 set and gives two names. 0x0022 has bits 1 and 5, and bit 5 has no name,
// so only ALL_BLOCKED appears. NONE stands for the value 0 and for bit 0; 0xFFE0 has only nameless
// bits and gives an empty list.
TEST(ChainDump, FlagsNameTheSetBitsInOrder)
{
    const struct {
        uint16_t flags;
        const char *text;
    } rows[] = {
        {0x0000, "flags: NONE\n"},
        {0x0006, "flags: ALL_BLOCKED, ALL_ALLOWED\n"},
        {0x0001, "flags: NONE\n"},
        {0x0018, "flags: ALL_FROZEN, ALL_UNFROZEN\n"},
        {0x001F, "flags: NONE, ALL_BLOCKED, ALL_ALLOWED, ALL_FROZEN, ALL_UNFROZEN\n"},
        {0x0022, "flags: ALL_BLOCKED\n"},
        {0xFFE0, "flags: \n"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(flagsDump(row.flags), row.text) << row.flags;
    }
    // Passes simply by returning: a null string must be tolerated.
    xoq_chain_flags_dump(nullptr, 1);
}

std::string signsDump(const Bytes &signs)
{
    xoq_string_t *s = xoq_string_new(nullptr);
    // The copy is exactly as long as the data, so ASan reports a dump that reads beyond the last
    // block.
    auto heap = heapCopy<uint8_t>(signs);
    xoq_chain_signs_dump(s, heap.get(), signs.size());
    std::string out(s->str, s->len);
    xoq_string_free(s, 1);
    return out;
}

std::string upperHashText(const Bytes &data)
{
    std::string t = toHex(sha3(data));
    for (auto &c : t) {
        c = static_cast<char>(toupper(c));
    }
    return "0x" + t;
}

TEST(ChainDump, SignaturesOneLineEachAndCorruptionNamed)
{
    KeyPtr key = dilithiumKey("dump key");
    HeapPtr<xoq_sign_t> real(xoq_sign_create(key.get(), "data", 4, 0));
    ASSERT_TRUE(real);
    const Bytes realBlock = bytesOf(real.get(), xoq_sign_get_size(real.get()));
    // 16 header bytes, 4 of signature and 6 of key make the 26 bytes named in fakeLine2.
    const Bytes fake = fakeSignBlock(0x0003, 4, 6, 0x11);
    const std::string realLine = "1) " + upperHashText(publicKeyBytes(key.get())) + ", " +
                                 xoq_sign_type_to_str(0x0102) + ", " +
                                 std::to_string(realBlock.size()) + " bytes\n";
    // The number 2 also holds after the block without a key: that block prints no number but is
    // still counted.
    const std::string fakeLine2 = "2) " + upperHashText(Bytes(6, 0x11)) + ", " +
                                  xoq_sign_type_to_str(0x0003) + ", 26 bytes\n";
    Bytes both = realBlock;
    append(both, fake);
    // With no key bytes there is nothing to hash, but the sizes are sound, so the dump can step
    // over the block and go on to the next.
    Bytes noKey = fakeSignBlock(0x0102, 4, 0, 0x22);
    append(noKey, fake);
    Bytes cut = realBlock;
    // The header still promises the full length, so the block ends one byte past the data and must
    // not be hashed or listed.
    cut.pop_back();

    const struct {
        const char *name;
        Bytes signs;
        std::string text;
    } rows[] = {
        {"none", {}, "signatures: <NONE>\n"},
        {"two blocks", both, "signatures: \n" + realLine + fakeLine2},
        {"zero signature size", fakeSignBlock(0x0102, 0, 6, 0),
         "signatures: \n<CORRUPTED - 0 size signature>\n"},
        {"no public key, then one more", noKey,
         "signatures: \n<CORRUPTED - can't calc hash>\n" + fakeLine2},
        {"last block one byte short", cut, "signatures: \n<CORRUPTED - signature past the end>\n"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(signsDump(row.signs), row.text) << row.name;
    }
}

} // namespace
