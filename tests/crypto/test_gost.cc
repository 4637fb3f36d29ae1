// The GOST block ciphers, modes and MAC: the examples of GOST R 34.12-2015 (block ciphers) and
// GOST R 34.13-2015 (modes, through the twelve known-answer tests), Magma against libgcrypt's
// GOST 28147-89 with the parameter set of GOST R 34.12-2015 (OID 1.2.643.7.1.2.5.1.1; it reads
// each key word and the block little-endian, the standard big-endian), and the modes against their
// definitions built from single-block ECB calls.
#include "hex_util.h"
#include "xoq_gost.h"
#include "xoq_gost_modes.h"
#include "xoq_gost_print.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using xoq_test::fromHex;
using xoq_test::toHex;
using Bytes = std::vector<uint8_t>;

// Both keys must be constructed before ciphers() is first called, because its table holds
// references to them and not copies. The expected hex strings in the block and trace tests belong
// to these exact keys.
const Bytes kKey14 = fromHex("8899aabbccddeeff0011223344556677fedcba98765432100123456789abcdef");
const Bytes kKey89 = fromHex("ffeeddccbbaa99887766554433221100f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");

// The generator comes in by reference, so successive calls continue one stream, and a fixed seed
// gives the same data on each run. Adding or reordering a call shifts the data of every draw after
// it.
Bytes randomBytes(std::mt19937 &rng, size_t n)
{
    Bytes b(n);
    for (auto &x : b) {
        x = static_cast<uint8_t>(rng());
    }
    return b;
}

TEST(GostBlock, StandardExamplesBothDirectionsAndInPlace)
{
    // Kuznyechik works from round keys that ExpandKey must write first, while Encrypt_89 and
    // Decrypt_89 take the 32-byte key itself. The buffer holds ten keys of 16 bytes, so the tenth
    // starts at 16 * 9 = 144.
    Bytes rk(kRoundKeysLen14);
    ASSERT_EQ(ExpandKey(kKey14.data(), rk.data(), nullptr), 0);
    EXPECT_EQ(toHex(rk.data() + 16 * 9, 16), "72e9dd7416bcf45b755dbaa88e4a4043") << "K10";
    const Bytes p14 = fromHex("1122334455667700ffeeddccbbaa9988");
    Bytes c(16), back(16);
    ASSERT_EQ(Encrypt_14(p14.data(), c.data(), rk.data(), nullptr), 0);
    EXPECT_EQ(toHex(c), "7f679d90bebc24305a468d42b9d4edcd");
    ASSERT_EQ(Decrypt_14(c.data(), back.data(), rk.data(), nullptr), 0);
    EXPECT_EQ(back, p14);
    // Input and output are the same pointer here, so a cipher that read its input again after
    // starting to write the output would give a different block than c.
    Bytes inplace = p14;
    ASSERT_EQ(Encrypt_14(inplace.data(), inplace.data(), rk.data(), nullptr), 0);
    EXPECT_EQ(inplace, c);

    const Bytes p89 = fromHex("fedcba9876543210");
    Bytes c89(8), back89(8);
    ASSERT_EQ(Encrypt_89(p89.data(), c89.data(), kKey89.data(), nullptr, nullptr), 0);
    EXPECT_EQ(toHex(c89), "4ee901e5c2d8ca3d");
    ASSERT_EQ(Decrypt_89(c89.data(), back89.data(), kKey89.data(), nullptr, nullptr), 0);
    EXPECT_EQ(back89, p89);
    Bytes inplace89 = p89;
    ASSERT_EQ(Encrypt_89(inplace89.data(), inplace89.data(), kKey89.data(), nullptr, nullptr), 0);
    EXPECT_EQ(inplace89, c89);
}

TEST(GostBlock, InversesHoldForRandomKeysAndBlocks)
{
    std::mt19937 rng(14);
    for (int i = 0; i < 50; ++i) {
        const Bytes key = randomBytes(rng, 32), p16 = randomBytes(rng, 16),
                    p8 = randomBytes(rng, 8);
        Bytes rk(kRoundKeysLen14), c(16), back(16), c8(8), back8(8);
        ASSERT_EQ(ExpandKey(key.data(), rk.data(), nullptr), 0);
        ASSERT_EQ(Encrypt_14(p16.data(), c.data(), rk.data(), nullptr), 0);
        ASSERT_EQ(Decrypt_14(c.data(), back.data(), rk.data(), nullptr), 0);
        EXPECT_EQ(back, p16);
        ASSERT_EQ(Encrypt_89(p8.data(), c8.data(), key.data(), nullptr, nullptr), 0);
        ASSERT_EQ(Decrypt_89(c8.data(), back8.data(), key.data(), nullptr, nullptr), 0);
        EXPECT_EQ(back8, p8);
    }
}

// The argument is taken by value, so the reversal works on a copy and the caller's block or
// ciphertext stays as it was.
Bytes reversed(Bytes b)
{
    std::reverse(b.begin(), b.end());
    return b;
}

TEST(GostBlock, MagmaMatchesLibgcrypt)
{
    // libgcrypt expects its version check before any other call, since that call also initialises
    // the library.
    ASSERT_NE(gcry_check_version(nullptr), nullptr);
    std::mt19937 rng(89);
    for (int i = 0; i < 50; ++i) {
        // The first pass uses the published key and block, which ties the byte-order conversion
        // below to a known answer; the other 49 passes use random input.
        const Bytes key = i == 0 ? kKey89 : randomBytes(rng, 32);
        const Bytes p = i == 0 ? fromHex("fedcba9876543210") : randomBytes(rng, 8);
        gcry_cipher_hd_t hd;
        ASSERT_EQ(gcry_cipher_open(&hd, GCRY_CIPHER_GOST28147, GCRY_CIPHER_MODE_ECB, 0), 0u);
        // Only the bytes inside a word are turned round and the words keep their order: the first
        // word of kKey89, ff ee dd cc, becomes cc dd ee ff.
        Bytes rkey = key; // each 32-bit key word byte-reversed
        for (size_t w = 0; w < 32; w += 4) {
            std::reverse(rkey.begin() + static_cast<long>(w),
                         rkey.begin() + static_cast<long>(w + 4));
        }
        ASSERT_EQ(gcry_cipher_setkey(hd, rkey.data(), rkey.size()), 0u);
        char oid[] = "1.2.643.7.1.2.5.1.1";
        ASSERT_EQ(gcry_cipher_ctl(hd, GCRYCTL_SET_SBOX, oid, 0), 0u);
        // The block is reversed as a whole, unlike the key: fe dc ba 98 76 54 32 10 goes in as 10
        // 32 54 76 98 ba dc fe. A null input with length 0 makes libgcrypt encrypt ref in place,
        // and the result is reversed once more before the comparison.
        Bytes ref = reversed(p);
        ASSERT_EQ(gcry_cipher_encrypt(hd, ref.data(), ref.size(), nullptr, 0), 0u);
        gcry_cipher_close(hd);
        Bytes ours(8);
        ASSERT_EQ(Encrypt_89(p.data(), ours.data(), key.data(), nullptr, nullptr), 0);
        EXPECT_EQ(toHex(ours), toHex(reversed(ref))) << "key " << toHex(key);
    }
}

// Records which trace hooks fire and in what order. The hooks are plain function pointers and can
// carry no state, so the labels sit in one static list shared by all calls; a test has to clear it
// before each phase it wants to count. The traced bytes and words are ignored.
struct Trace {
    static std::vector<std::string> &labels()
    {
        static std::vector<std::string> l;
        return l;
    }
    static void bytes(const char *label, const uint8_t *, size_t) { labels().push_back(label); }
    static void words(const char *label, const uint32_t *, size_t) { labels().push_back(label); }
    static size_t count(const std::string &label)
    {
        return static_cast<size_t>(std::count(labels().begin(), labels().end(), label));
    }
};

TEST(GostBlock, HooksTraceWithoutChangingResultsAndReportErrors)
{
    Trace::labels().clear();
    Bytes rk(kRoundKeysLen14), c(16);
    ASSERT_EQ(ExpandKey(kKey14.data(), rk.data(), Trace::bytes), 0);
    EXPECT_EQ(Trace::count("ExpandKey: output key: "), 10u);
    const Bytes p14 = fromHex("1122334455667700ffeeddccbbaa9988");
    ASSERT_EQ(Encrypt_14(p14.data(), c.data(), rk.data(), Trace::bytes), 0);
    EXPECT_EQ(toHex(c), "7f679d90bebc24305a468d42b9d4edcd");
    EXPECT_EQ(Trace::count("Encrypt_14: key: "), 10u);
    EXPECT_EQ(Trace::labels().back(), "Encrypt_14: chipher text: ");

    Trace::labels().clear();
    Bytes c89(8);
    ASSERT_EQ(Encrypt_89(fromHex("fedcba9876543210").data(), c89.data(), kKey89.data(),
                         Trace::bytes, Trace::words),
              0);
    EXPECT_EQ(toHex(c89), "4ee901e5c2d8ca3d");
    // The 32 rounds show up as 31 plus 1 because the last one is traced under its own label.
    EXPECT_EQ(Trace::count("Round: k: "), 31u);
    EXPECT_EQ(Trace::count("RoundShtrih: k: "), 1u);
    EXPECT_EQ(Trace::labels().front(), "Encrypt_89: plain text: ");

    Trace::labels().clear();
    EXPECT_EQ(Encrypt_14(nullptr, c.data(), rk.data(), Trace::bytes), -1);
    EXPECT_EQ(Decrypt_89(nullptr, c.data(), kKey89.data(), Trace::bytes, nullptr), -1);
    EXPECT_EQ(ExpandKey(kKey14.data(), nullptr, nullptr), -1);
    // Three calls fail but only two labels are expected: ExpandKey was given a null hook, so it
    // reports through its return value alone. Comparing the entire list also shows that a refused
    // call traces nothing before its error.
    EXPECT_EQ(Trace::labels(), (std::vector<std::string>{"Encrypt_14: internal error!",
                                                         "Decrypt_89: internal error!"}));
}

using SelfTest = int (*)(void);
// The six entries match the six initialisers that refusingInitialisers() runs, one per mode plus
// the MAC.
const SelfTest kTests14[] = {EcbSelfTest_14, CtrSelfTest_14, OfbSelfTest_14,
                             CbcSelfTest_14, CfbSelfTest_14, MacSelfTest_14};
const SelfTest kTests89[] = {EcbSelfTest_89, CtrSelfTest_89, OfbSelfTest_89,
                             CbcSelfTest_89, CfbSelfTest_89, MacSelfTest_89};

// Runs every initialiser of one cipher and returns how many refused.
int refusingInitialisers(bool kuznyechik)
{
    const Bytes &key = kuznyechik ? kKey14 : kKey89;
    // 32 bytes cover the longest register asked for below, 2 * n with n = 16; for Magma the modes
    // that take a length are given 16.
    const Bytes iv(32, 0x11);
    const size_t n = kuznyechik ? 16 : 8;
    int refused = 0;
    EcbContext ecb;
    CbcContext cbc;
    CfbContext cfb;
    OfbContext ofb;
    CtrContext ctr;
    MacContext mac;
    // The results are kept by position because the clean-up below depends on them: a context is
    // released only if its own initialiser returned 0, as the contexts start uninitialised and a
    // refused one may hold nothing that can be freed.
    const int results[] = {
        (kuznyechik ? EcbInit_14 : EcbInit_89)(key.data(), &ecb, nullptr, nullptr),
        (kuznyechik ? CbcInit_14 : CbcInit_89)(key.data(), &cbc, iv.data(), 2 * n, nullptr,
                                               nullptr),
        (kuznyechik ? CfbInit_14 : CfbInit_89)(key.data(), &cfb, n, iv.data(), 2 * n, nullptr,
                                               nullptr),
        (kuznyechik ? OfbInit_14 : OfbInit_89)(key.data(), &ofb, n, iv.data(), 2 * n, nullptr,
                                               nullptr),
        (kuznyechik ? CtrInit_14 : CtrInit_89)(key.data(), iv.data(), n, &ctr, nullptr, nullptr),
        (kuznyechik ? MacInit_14 : MacInit_89)(key.data(), n, &mac, nullptr, nullptr),
    };
    for (int rc : results) {
        // The comparison adds 1 for a return of exactly -1. Any other non-zero code would be
        // neither counted nor freed, and would show up as a count below 6 in the broken-cipher
        // test.
        refused += rc == -1;
    }
    if (results[0] == 0) {
        EcbFree(&ecb);
    }
    if (results[1] == 0) {
        CbcFree(&cbc);
    }
    if (results[2] == 0) {
        CfbFree(&cfb);
    }
    if (results[3] == 0) {
        OfbFree(&ofb);
    }
    if (results[4] == 0) {
        CtrFree(&ctr);
    }
    if (results[5] == 0) {
        MacFree(&mac);
    }
    return refused;
}

// The fault hook is a plain function pointer, so the cipher to break is passed through this
// variable: 14 or 89, while the initial 0 matches neither.
int faultyCipher = 0;
void flipLastByte(int cipher, uint8_t *block, size_t len)
{
    if (cipher == faultyCipher) {
        block[len - 1] ^= 0x01;
    }
}

TEST(GostSelfTests, AllPassAndABrokenCipherFailsItsSixAndItsInitialisers)
{
    for (SelfTest t : kTests14) {
        EXPECT_EQ(t(), 0);
    }
    for (SelfTest t : kTests89) {
        EXPECT_EQ(t(), 0);
    }
    // Shows that the initialisers accept their arguments while the ciphers work, so the six
    // refusals further down can only come from the fault.
    EXPECT_EQ(refusingInitialisers(true), 0);
    EXPECT_EQ(refusingInitialisers(false), 0);

    for (int cipher : {14, 89}) {
        SCOPED_TRACE("broken cipher " + std::to_string(cipher));
        faultyCipher = cipher;
        xoq_gost_set_test_fault(flipLastByte);
        for (SelfTest t : cipher == 14 ? kTests14 : kTests89) {
            EXPECT_NE(t(), 0);
        }
        for (SelfTest t : cipher == 14 ? kTests89 : kTests14) {
            EXPECT_EQ(t(), 0) << "the other cipher is unaffected";
        }
        EXPECT_EQ(refusingInitialisers(cipher == 14), 6);
        EXPECT_EQ(refusingInitialisers(cipher != 14), 0);
        // The hook is global to the process and would break the cipher for later tests if it
        // stayed installed. The checks in this loop are EXPECT and not ASSERT, so a failure still
        // reaches this line.
        xoq_gost_set_test_fault(nullptr);
    }
}

// A cipher under test: single-block encryption for the reference constructions, and the mode
// layer's setup calls.
struct Cipher {
    const char *name;
    size_t n;
    // A reference, so the key has to outlive the table; both rows refer to namespace-scope
    // constants.
    const Bytes &key;
    std::function<Bytes(const Bytes &)> block; // E of one block through ECB
    // The pointer types come from the _14 functions, so the _89 ones must keep identical
    // signatures or the table in ciphers() stops compiling.
    decltype(&CfbSetup_14) cfbSetup;
    decltype(&OfbSetup_14) ofbSetup;
    decltype(&CtrSetup_14) ctrSetup;
    decltype(&MacSetup_14) macSetup;
    decltype(&CbcSetup_14) cbcSetup;
    decltype(&EcbSetup_14) ecbSetup;
};

Bytes ecbBlock(decltype(&EcbSetup_14) setup, const Bytes &key, const Bytes &in)
{
    // A new context per call means nothing carries over from block to block, which the reference
    // constructions rely on. The checks are EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    EcbContext ctx;
    Bytes out(in.size());
    EXPECT_EQ(setup(key.data(), &ctx, nullptr, nullptr), 0);
    EXPECT_EQ(EcbEncrypt(&ctx, in.data(), out.data(), in.size()), 0);
    EcbFree(&ctx);
    return out;
}

const std::vector<Cipher> &ciphers()
{
    static const std::vector<Cipher> c = {
        {"Kuznyechik", 16, kKey14, [](const Bytes &b) { return ecbBlock(EcbSetup_14, kKey14, b); },
         CfbSetup_14, OfbSetup_14, CtrSetup_14, MacSetup_14, CbcSetup_14, EcbSetup_14},
        {"Magma", 8, kKey89, [](const Bytes &b) { return ecbBlock(EcbSetup_89, kKey89, b); },
         CfbSetup_89, OfbSetup_89, CtrSetup_89, MacSetup_89, CbcSetup_89, EcbSetup_89},
    };
    return c;
}

// The CMAC of the standard built from single blocks: the reference for every length and split.
Bytes referenceMac(const Cipher &c, const Bytes &msg, size_t s)
{
    const size_t n = c.n;
    // Doubles a block for the subkeys: one shift left over all n bytes, then a reduction constant
    // into the last byte if a bit fell out at the top. That bit must be read first, since the
    // shift overwrites v[0]. With n = 8, the block 80 00 .. 00 shifts to all zeros and ends as 00
    // .. 00 1b.
    auto dbl = [&](Bytes v) {
        const bool top = v[0] & 0x80;
        for (size_t i = 0; i + 1 < n; ++i) {
            v[i] = static_cast<uint8_t>(v[i] << 1 | v[i + 1] >> 7);
        }
        v[n - 1] = static_cast<uint8_t>(v[n - 1] << 1);
        if (top) {
            v[n - 1] ^= n == 16 ? 0x87 : 0x1B;
        }
        return v;
    };
    const Bytes k1 = dbl(c.block(Bytes(n, 0))), k2 = dbl(k1);
    // Rounds up, with an empty message still counting as one block. For n = 8, 9 bytes give (9 +
    // 7) / 8 = 2 blocks.
    const size_t blocks = msg.empty() ? 1 : (msg.size() + n - 1) / n;
    Bytes acc(n, 0);
    for (size_t b = 0; b < blocks; ++b) {
        Bytes blk(n, 0);
        // Bytes of the message that fall in this block: 9 bytes with n = 8 give 8 and then 1, and
        // an empty message gives 0.
        const size_t have = std::min(n, msg.size() - std::min(msg.size(), b * n));
        std::copy_n(msg.begin() + static_cast<long>(b * n), have, blk.begin());
        if (b + 1 == blocks) {
            if (have < n) {
                blk[have] = 0x80;
            }
            // A full last block takes k1 and no padding; a short one takes 0x80, zeros and k2.
            // Without the second subkey, a short message and the same message with its padding
            // written out would get the same MAC.
            const Bytes &k = have == n ? k1 : k2;
            for (size_t i = 0; i < n; ++i) {
                blk[i] ^= k[i];
            }
        }
        for (size_t i = 0; i < n; ++i) {
            acc[i] ^= blk[i];
        }
        acc = c.block(acc);
    }
    acc.resize(s);
    return acc;
}

TEST(GostMac, AnySplitAndAnyLengthMatchTheDefinition)
{
    std::mt19937 rng(7);
    for (const Cipher &c : ciphers()) {
        // Runs from the empty message past four whole blocks, to 33 bytes for Magma and 65 for
        // Kuznyechik, so each possible tail length occurs along with exact multiples of the block.
        for (size_t len = 0; len <= 4 * c.n + 1; ++len) {
            const Bytes msg = randomBytes(rng, len);
            for (size_t s : {c.n, c.n / 2, size_t{1}}) {
                const Bytes want = referenceMac(c, msg, s);
                for (size_t step : {size_t{1}, c.n - 1, c.n, c.n + 3, len}) {
                    // The step is 0 only when the message is empty and len itself is the step. The
                    // other steps still cover that message, with MacFinal called without any
                    // MacUpdate before it.
                    if (step == 0) {
                        continue;
                    }
                    SCOPED_TRACE(std::string(c.name) + " length " + std::to_string(len) + " s " +
                                 std::to_string(s) + " pieces of " + std::to_string(step));
                    MacContext ctx;
                    ASSERT_EQ(c.macSetup(c.key.data(), s, &ctx, nullptr, nullptr), 0);
                    for (size_t i = 0; i < len; i += step) {
                        ASSERT_EQ(MacUpdate(&ctx, msg.data() + i, std::min(step, len - i)), 0);
                    }
                    Bytes got(s);
                    ASSERT_EQ(MacFinal(&ctx, got.data()), 0);
                    MacFree(&ctx);
                    EXPECT_EQ(toHex(got), toHex(want));
                }
            }
        }
    }
}

// Output of a segment mode over msg fed in pieces of `step` bytes (the last may be partial).
using Runner = std::function<int(const uint8_t *, uint8_t *, size_t)>;
Bytes feed(const Runner &run, const Bytes &msg, size_t step)
{
    // The step must not be 0, or a non-empty message would loop forever. Each call continues from
    // the state the previous one left in the runner's context: 82 bytes in steps of 32 go in as
    // 32, 32 and 18.
    Bytes out(msg.size());
    for (size_t i = 0; i < msg.size(); i += step) {
        EXPECT_EQ(run(msg.data() + i, out.data() + i, std::min(step, msg.size() - i)), 0);
    }
    return out;
}

TEST(GostModes, SegmentModesMatchTheirDefinitionsWhenSplitAndRefuseAfterAPartialSegment)
{
    std::mt19937 rng(3);
    for (const Cipher &c : ciphers()) {
        const size_t n = c.n;
        for (size_t s : {n, n / 2, size_t{3}}) {
            const size_t m = 2 * n;
            const Bytes iv = randomBytes(rng, m);
            // Five whole segments and two bytes more. Every s used here is above 2, so the message
            // always ends in a partial segment.
            const Bytes msg = randomBytes(rng, 5 * s + 2);
            SCOPED_TRACE(std::string(c.name) + " s " + std::to_string(s));

            // Definitions: OFB Y_i = E(MSB_n(R)), R shifts in Y; CFB shifts in the ciphertext
            // segment; CTR encrypts IV || counter.
            Bytes ofbWant(msg.size()), cfbWant(msg.size()), ctrWant(msg.size());
            // The registers start as the full two-block IV. The counter block takes only the first
            // n / 2 bytes of it and zeros for the rest.
            Bytes rOfb = iv, rCfb = iv, ctr(n, 0);
            std::copy_n(iv.begin(), n / 2, ctr.begin());
            for (size_t i = 0; i < msg.size(); i += s) {
                const size_t r = std::min(s, msg.size() - i);
                Bytes y = c.block(Bytes(rOfb.begin(), rOfb.begin() + static_cast<long>(n)));
                // The register moves by a whole block and takes in all of y, even when s is below
                // n and only the first s bytes of y mask the text. As it is two blocks long, the
                // first two segments encrypt the two halves of the IV and the third encrypts the
                // first y.
                rOfb.erase(rOfb.begin(), rOfb.begin() + static_cast<long>(n));
                rOfb.insert(rOfb.end(), y.begin(), y.end());
                Bytes yc = c.block(Bytes(rCfb.begin(), rCfb.begin() + static_cast<long>(n)));
                Bytes yt = c.block(ctr);
                for (size_t j = 0; j < r; ++j) {
                    ofbWant[i + j] = msg[i + j] ^ y[j];
                    cfbWant[i + j] = msg[i + j] ^ yc[j];
                    ctrWant[i + j] = msg[i + j] ^ yt[j];
                }
                // This register moves by the segment and not by the block, and needs the
                // ciphertext made in the loop just above. With n = 8 and s = 3 it becomes bytes 3
                // to 15 of the IV followed by three ciphertext bytes.
                rCfb.erase(rCfb.begin(), rCfb.begin() + static_cast<long>(r));
                rCfb.insert(rCfb.end(), cfbWant.begin() + static_cast<long>(i),
                            cfbWant.begin() + static_cast<long>(i + r));
                // Adds one to the block as a big-endian number, stopping at the first byte that
                // does not wrap: 00 ff becomes 01 00. It happens once per segment, so with s below
                // n the rest of the encrypted counter is thrown away.
                for (size_t k = n; k-- > 0;) {
                    if (++ctr[k] != 0) {
                        break;
                    }
                }
            }
            // Each step is a multiple of s or the whole message, so a partial segment can occur
            // only in the last call; an earlier one would end the stream.
            for (size_t step : {s, 2 * s, msg.size()}) {
                OfbContext ofb;
                CfbContext cfb, cfbDec;
                CtrContext ctrCtx;
                ASSERT_EQ(c.ofbSetup(c.key.data(), &ofb, s, iv.data(), m, nullptr, nullptr), 0);
                ASSERT_EQ(c.cfbSetup(c.key.data(), &cfb, s, iv.data(), m, nullptr, nullptr), 0);
                ASSERT_EQ(c.cfbSetup(c.key.data(), &cfbDec, s, iv.data(), m, nullptr, nullptr), 0);
                ASSERT_EQ(c.ctrSetup(c.key.data(), iv.data(), s, &ctrCtx, nullptr, nullptr), 0);
                EXPECT_EQ(feed([&](auto i, auto o, auto l) { return OfbCrypt(&ofb, i, o, l); }, msg,
                               step),
                          ofbWant);
                EXPECT_EQ(feed([&](auto i, auto o, auto l) { return CfbEncrypt(&cfb, i, o, l); },
                               msg, step),
                          cfbWant);
                // Decryption starts from the reference ciphertext and not from what CfbEncrypt
                // gave, and has its own context because the encrypting one has already moved on.
                EXPECT_EQ(feed([&](auto i, auto o, auto l) { return CfbDecrypt(&cfbDec, i, o, l); },
                               cfbWant, step),
                          msg);
                EXPECT_EQ(feed([&](auto i, auto o, auto l) { return CtrCrypt(&ctrCtx, i, o, l); },
                               msg, step),
                          ctrWant);
                // One byte is a partial segment just like the two-byte tail that was accepted, so
                // the refusals come from the state of the context and not from the length.
                uint8_t byte = 0;
                EXPECT_EQ(OfbCrypt(&ofb, &byte, &byte, 1), -1) << "finished by the partial segment";
                EXPECT_EQ(CfbEncrypt(&cfb, &byte, &byte, 1), -1);
                EXPECT_EQ(CtrCrypt(&ctrCtx, &byte, &byte, 1), -1);
                OfbFree(&ofb);
                CfbFree(&cfb);
                CfbFree(&cfbDec);
                CtrFree(&ctrCtx);
            }
        }
    }
}

TEST(GostModes, BlockModeLengthsReloadAndInPlace)
{
    for (const Cipher &c : ciphers()) {
        SCOPED_TRACE(c.name);
        const size_t n = c.n;
        const Bytes iv(3 * n, 0x5A);
        Bytes msg(3 * n);
        for (size_t i = 0; i < msg.size(); ++i) {
            msg[i] = static_cast<uint8_t>(i);
        }
        CbcContext cbc;
        EcbContext ecb;
        ASSERT_EQ(c.cbcSetup(c.key.data(), &cbc, iv.data(), 3 * n, nullptr, nullptr), 0);
        ASSERT_EQ(c.ecbSetup(c.key.data(), &ecb, nullptr, nullptr), 0);
        Bytes out(msg.size()), again(msg.size());
        // Block modes take whole blocks only and at least one. The same two contexts are used
        // again below, so a refused call must also leave them working.
        for (size_t bad : {size_t{0}, n - 1, n + 1}) {
            EXPECT_EQ(CbcEncrypt(&cbc, msg.data(), out.data(), bad), -1) << bad;
            EXPECT_EQ(EcbEncrypt(&ecb, msg.data(), out.data(), bad), -1) << bad;
        }
        ASSERT_EQ(CbcEncrypt(&cbc, msg.data(), out.data(), msg.size()), 0);
        ASSERT_EQ(CbcEncrypt(&cbc, msg.data(), again.data(), msg.size()), 0);
        EXPECT_EQ(out, again) << "every call starts again from the IV";
        Bytes inplace = out;
        // Decrypting with the context that has just encrypted works because no chaining state is
        // kept between calls.
        ASSERT_EQ(CbcDecrypt(&cbc, inplace.data(), inplace.data(), inplace.size()), 0);
        EXPECT_EQ(inplace, msg);
        ASSERT_EQ(EcbEncrypt(&ecb, msg.data(), out.data(), msg.size()), 0);
        ASSERT_EQ(EcbDecrypt(&ecb, out.data(), out.data(), out.size()), 0);
        EXPECT_EQ(out, msg);
        CbcFree(&cbc);
        EcbFree(&ecb);
        CbcFree(&cbc); // a second free finds nothing to release
    }
}

TEST(GostModes, SetupRefusesBadArgumentsWithoutTouchingTheContext)
{
    const Bytes iv(32, 1);
    OfbContext ofb;
    // The fill pattern makes any write by a refused setup show up in the comparison after the four
    // calls.
    std::memset(&ofb, 0xEE, sizeof(ofb));
    const OfbContext before = ofb;
    EXPECT_EQ(OfbSetup_14(kKey14.data(), &ofb, 0, iv.data(), 32, nullptr, nullptr), -1) << "s 0";
    EXPECT_EQ(OfbSetup_14(kKey14.data(), &ofb, 17, iv.data(), 32, nullptr, nullptr), -1) << "s > n";
    // The register length must be a whole number of blocks, and 24 is not a multiple of 16.
    EXPECT_EQ(OfbSetup_14(kKey14.data(), &ofb, 16, iv.data(), 24, nullptr, nullptr), -1) << "m";
    EXPECT_EQ(OfbSetup_89(kKey89.data(), &ofb, 8, nullptr, 8, nullptr, nullptr), -1) << "no IV";
    EXPECT_EQ(std::memcmp(&ofb, &before, sizeof(ofb)), 0);
    MacContext mac;
    EXPECT_EQ(MacSetup_89(kKey89.data(), 9, &mac, nullptr, nullptr), -1);
    CtrContext ctr;
    // The MAC and OFB setups refuse an unusable s at once, while here a zero segment size passes
    // setup and the first attempt to process data fails.
    ASSERT_EQ(CtrSetup_89(kKey89.data(), iv.data(), 0, &ctr, nullptr, nullptr), 0)
        << "s 0 accepted";
    uint8_t b = 0;
    EXPECT_EQ(CtrCrypt(&ctr, &b, &b, 1), -1);
    CtrFree(&ctr);
}

TEST(GostModes, Utilities)
{
    Bytes counter(4, 0xFF);
    CounterIncrement(counter.data(), counter.size());
    EXPECT_EQ(counter, Bytes(4, 0x00)) << "wraps";
    Bytes c2 = {0x00, 0xFF};
    CounterIncrement(c2.data(), 2);
    EXPECT_EQ(c2, (Bytes{0x01, 0x00}));

    // The top bit drops out without wrapping round: 80 01 becomes 00 02.
    Bytes bits = {0x80, 0x01};
    ShiftLeftOneBit(bits.data(), 2);
    EXPECT_EQ(bits, (Bytes{0x00, 0x02}));

    Bytes buf(16, 0xAA);
    EXPECT_EQ(PadBlock(buf.data(), 5, 8), 8);
    EXPECT_EQ(toHex(buf.data(), 8), "aaaaaaaaaa800000");
    Bytes full(24, 0xAA);
    // Data that already fills its block gains another whole block, so 8 bytes become 16 and the
    // buffer needs that room. UnpadLength then goes back over the zeros to the 0x80 at index 8 and
    // returns 8.
    EXPECT_EQ(PadBlock(full.data(), 8, 8), 16);
    EXPECT_EQ(UnpadLength(full.data(), 16), 8);
    EXPECT_EQ(PadBlock(full.data(), 0, 8), -1);
    EXPECT_EQ(PadBlock(nullptr, 3, 8), -1);
    // Going back over the zeros ends at aa and not at 0x80, so there is no padding to remove.
    EXPECT_EQ(UnpadLength(fromHex("aa0000").data(), 3), -1);
    EXPECT_EQ(UnpadLength(nullptr, 3), -1);
    EXPECT_EQ(PaddedSize16(0), 16u);
    EXPECT_EQ(PaddedSize16(14), 16u);
    // One byte of room is not enough for this padding: 14 bytes fit in 16, but 15 go on to 32.
    EXPECT_EQ(PaddedSize16(15), 32u);

    Bytes dst(6);
    const Bytes a = {1, 2, 3}, b = {7, 8, 9, 10};
    // Two bytes come from a and the remaining 6 - 2 = 4 from b, so the 3 in a is never copied and
    // b must hold at least four bytes.
    ConcatShift(a.data(), 2, b.data(), dst.data(), 6);
    EXPECT_EQ(dst, (Bytes{1, 2, 7, 8, 9, 10}));
}

TEST(GostPrint, StatusAndHexBlockLayouts)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(PrintStatus("ECB", 0), 0);
    // The status is handed back unchanged, so a caller can print and return it in one step.
    EXPECT_EQ(PrintStatus("CTR", -1), -1);
    Bytes data(32);
    for (size_t i = 0; i < 32; ++i) {
        data[i] = static_cast<uint8_t>(i);
    }
    EXPECT_EQ(PrintHexBlock("data:", data.data(), 32, 16), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string rule(60, '-');
    // A status line is 59 characters wide with the verdict at the right edge: 3 + 53 + 3 for OK
    // and 3 + 49 + 7 for a failure. The rule under it is 60.
    const std::string ok = "ECB" + std::string(59 - 3 - 3, ' ') + "OK.";
    const std::string failed = "CTR" + std::string(59 - 3 - 7, ' ') + "FAILED.";
    // The hex ends at column 60: 4 spaces, the 5-character label, 19 spaces and 32 digits. The
    // second row has no label, so 28 spaces put its digits under the first.
    const std::string row1 = "    data:" + std::string(56 - 32 - 5, ' ') + toHex(data.data(), 16);
    const std::string row2 = std::string(28, ' ') + toHex(data.data() + 16, 16);
    EXPECT_EQ(out,
              ok + "\n" + rule + "\n" + failed + "\n" + rule + "\n" + row1 + "\n" + row2 + "\n");
    EXPECT_EQ(row1.size(), 60u);
}

} // namespace
