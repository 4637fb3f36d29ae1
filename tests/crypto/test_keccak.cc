// Both Keccak implementations against independent references: Python's hashlib for byte
// messages, and, where hashlib has no interface, the bit-level FIPS 202 sponge of
// keccak_vectors.py (itself checked against hashlib) and NIST's published example values.
#include "hex_util.h"
#include "xoq_keccak.h"
#include "xoq_keccak_compact.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// One byte-message case: function is a key of functions(), length is the size passed to message(),
// and expected is the output in hex.
struct KeccakVector {
    const char *function;
    size_t length;
    size_t outLength;
    const char *expected;
};

// As above for a message of a given number of bits. The last byte of message() keeps only its low
// bits when the count is no multiple of 8.
struct KeccakBitVector {
    const char *function;
    uint64_t bits;
    const char *expected;
};

#include "keccak_vectors.inc"

using xoq_test::fromHex;
using xoq_test::guardedWrite;
using xoq_test::toHex;

// Byte i is i * 167 + 13 modulo 256, so the message starts 13, 180, 91. The stored digests were
// computed over these bytes; changing the formula invalidates them. Since 167 is odd, values
// repeat only after 256 bytes, and neighbouring blocks differ.
std::vector<uint8_t> message(size_t n)
{
    std::vector<uint8_t> m(n);
    for (size_t i = 0; i < n; ++i) {
        m[i] = static_cast<uint8_t>((i * 167 + 13) & 0xFF);
    }
    return m;
}

using OneShot = std::function<void(uint8_t *out, size_t outLen, const uint8_t *in, size_t inLen)>;

// Sponge parameters and entry points of one function. The capacity is not stored, because it is
// always what remains of the 1600-bit state: a rate of 136 bytes is 1088 bits and leaves 512.
struct Function {
    uint32_t rateBytes;
    // Domain bits of the function followed by the first padding bit, lowest bit first: 0x06 for
    // SHA-3, 0x1F for SHAKE.
    uint8_t suffix;
    OneShot general;
    OneShot compact; // empty where the compact implementation has no such function
};

// Built on the first call and shared by the tests. The wrappers give all functions one signature;
// those of fixed length ignore the requested output size, so a vector's outLength has to equal the
// digest size.
const std::map<std::string, Function> &functions()
{
    static const std::map<std::string, Function> table = {
        {"sha3_224",
         {144,
          0x06,
          [](uint8_t *o, size_t, const uint8_t *i, size_t n) { keccak_sha3_224(o, i, n); },
          {}}},
        {"sha3_256",
         {136, 0x06,
          [](uint8_t *o, size_t, const uint8_t *i, size_t n) { keccak_sha3_256(o, i, n); },
          [](uint8_t *o, size_t, const uint8_t *i, size_t n) {
              // The length is cut to 32 bits here, so this wrapper suits only messages below 4
              // GiB.
              sha3_256(o, i, static_cast<uint32_t>(n));
          }}},
        {"sha3_384",
         {104,
          0x06,
          [](uint8_t *o, size_t, const uint8_t *i, size_t n) { keccak_sha3_384(o, i, n); },
          {}}},
        {"sha3_512",
         {72, 0x06,
          [](uint8_t *o, size_t, const uint8_t *i, size_t n) { keccak_sha3_512(o, i, n); },
          [](uint8_t *o, size_t, const uint8_t *i, size_t n) {
              sha3_512(o, i, static_cast<uint32_t>(n));
          }}},
        {"shake128",
         {168, 0x1F,
          [](uint8_t *o, size_t l, const uint8_t *i, size_t n) { keccak_shake128(o, l, i, n); },
          [](uint8_t *o, size_t l, const uint8_t *i, size_t n) { shake128(o, l, i, n); }}},
        {"shake256",
         {136, 0x1F,
          [](uint8_t *o, size_t l, const uint8_t *i, size_t n) { keccak_shake256(o, l, i, n); },
          [](uint8_t *o, size_t l, const uint8_t *i, size_t n) { shake256(o, l, i, n); }}},
    };
    return table;
}

std::string label(const KeccakVector &v)
{
    return std::string(v.function) + " of " + std::to_string(v.length) + " bytes, " +
           std::to_string(v.outLength) + " out";
}

// Keccak_Hash* over the whole message, fed in the given pieces (byte counts), squeezed at once.
std::vector<uint8_t> hashInPieces(const Function &f, const std::vector<uint8_t> &msg,
                                  const std::vector<size_t> &pieces, size_t outLen)
{
    Keccak_HashContext ctx;
    // Rate, capacity and output length are all given in bits. The output length fixed here decides
    // how much the final call writes.
    EXPECT_EQ(Keccak_HashInitialize(&ctx, f.rateBytes * 8, 1600 - f.rateBytes * 8,
                                    static_cast<uint32_t>(outLen * 8), f.suffix),
              0);
    size_t at = 0;
    for (size_t p : pieces) {
        // Updates count bits, hence the factor 8. The pieces must add up to the message size, as
        // nothing here checks them against it. A piece of 0 is allowed and must succeed.
        EXPECT_EQ(Keccak_HashUpdate(&ctx, msg.data() + at, p * 8), 0);
        at += p;
    }
    return guardedWrite(outLen, [&](uint8_t *out) { EXPECT_EQ(Keccak_HashFinal(&ctx, out), 0); });
}

TEST(Keccak, EveryInterfaceMatchesHashlibAroundTheRates)
{
    for (const auto &v : kKeccakVectors) {
        SCOPED_TRACE(label(v));
        // An unknown function name makes at() throw, which fails the test instead of skipping the
        // vector.
        const Function &f = functions().at(v.function);
        const auto msg = message(v.length);
        const std::string want = v.expected;

        // Each vector goes through up to four routes: the one-shot function, its compact
        // counterpart, the incremental hash with a single update, and the bare sponge. A mismatch
        // in one of them alone points at that layer.
        EXPECT_EQ(toHex(guardedWrite(
                      v.outLength,
                      [&](uint8_t *o) { f.general(o, v.outLength, msg.data(), msg.size()); })),
                  want);
        if (f.compact) {
            EXPECT_EQ(toHex(guardedWrite(
                          v.outLength,
                          [&](uint8_t *o) { f.compact(o, v.outLength, msg.data(), msg.size()); })),
                      want);
        }
        EXPECT_EQ(toHex(hashInPieces(f, msg, {msg.size()}, v.outLength)), want);
        EXPECT_EQ(toHex(guardedWrite(v.outLength,
                                     [&](uint8_t *o) {
                                         // Mixed units: rate and capacity are in bits, while the
                                         // message and output lengths are in bytes.
                                         EXPECT_EQ(keccak_sponge_run(f.rateBytes * 8,
                                                                     1600 - f.rateBytes * 8,
                                                                     msg.data(), msg.size(),
                                                                     f.suffix, o, v.outLength),
                                                   0);
                                     })),
                  want);
    }
}

TEST(Keccak, UpdatesSplitAtEveryPositionGiveTheSameHash)
{
    for (const auto &v : kKeccakVectors) {
        const Function &f = functions().at(v.function);
        // Every split rehashes the message, so the work grows with the square of its length. Two
        // blocks and a byte (273 bytes for sha3_256, 337 for shake128) suffice to put splits
        // before, on and after a block boundary.
        if (v.length > 2 * f.rateBytes + 1 ||
            (std::string(v.function) != "sha3_256" && std::string(v.function) != "shake128")) {
            continue;
        }
        SCOPED_TRACE(label(v));
        const auto msg = message(v.length);
        // Both ends are included, so an empty update is tried before the data at k = 0 and after
        // it at k = length.
        for (size_t k = 0; k <= v.length; ++k) {
            ASSERT_EQ(toHex(hashInPieces(f, msg, {k, v.length - k}, v.outLength)), v.expected)
                << "split at " << k;
        }
        // One update per byte, so that each block is filled from a partly filled state.
        EXPECT_EQ(toHex(hashInPieces(f, msg, std::vector<size_t>(v.length, 1), v.outLength)),
                  v.expected);
    }
}

TEST(Keccak, OutputSqueezedInPiecesMatchesHashlib)
{
    for (const auto &v : kKeccakVectors) {
        const Function &f = functions().at(v.function);
        // Short outputs gain little from being squeezed in pieces.
        if (v.outLength <= 32) {
            continue;
        }
        SCOPED_TRACE(label(v));
        const auto msg = message(v.length);

        // Incremental interface: no fixed output length, then squeezes of uneven sizes.
        Keccak_HashContext ctx;
        ASSERT_EQ(Keccak_HashInitialize(&ctx, f.rateBytes * 8, 1600 - f.rateBytes * 8, 0, f.suffix),
                  0);
        ASSERT_EQ(Keccak_HashUpdate(&ctx, msg.data(), msg.size() * 8), 0);
        std::vector<uint8_t> out(v.outLength);
        // With a fixed length of 0 the final call closes the message but delivers no output, so
        // the first squeeze below starts at byte 0 of the output.
        ASSERT_EQ(Keccak_HashFinal(&ctx, out.data()), 0);
        size_t at = 0;
        // The first three pieces add up to exactly one rate (1 + 7 + 160 = 168 for shake128), so
        // the fourth starts on a fresh block. It is trimmed to what is left. With 64 bytes of
        // output at a rate of 72 the pieces are 1, 7, 56 and 0, so an empty squeeze must succeed
        // as well.
        for (size_t piece : {size_t{1}, size_t{7}, size_t{f.rateBytes - 8}, v.outLength}) {
            piece = std::min(piece, v.outLength - at);
            ASSERT_EQ(Keccak_HashSqueeze(&ctx, out.data() + at, piece * 8), 0);
            at += piece;
        }
        EXPECT_EQ(toHex(out), v.expected);

        // Compact absorb and whole-block squeeze.
        uint64_t lanes[25] = {0};
        keccak_absorb(lanes, f.rateBytes, msg.data(), msg.size(), f.suffix);
        // Rounded up, since this interface yields whole blocks only: 200 bytes at a rate of 168
        // need 2 blocks, or 336 bytes. Just the wanted prefix is compared.
        const size_t blocks = (v.outLength + f.rateBytes - 1) / f.rateBytes;
        auto blockOut = guardedWrite(blocks * f.rateBytes, [&](uint8_t *o) {
            keccak_squeeze_blocks(o, blocks, lanes, f.rateBytes);
        });
        EXPECT_EQ(toHex(blockOut.data(), v.outLength), v.expected);
    }
}

TEST(Keccak, ShakeAbsorbAndBlockSqueezeForms)
{
    // 500 bytes are no multiple of either rate: at 168 they make two full blocks and 164 bytes, at
    // 136 three full blocks and 92 bytes.
    const auto msg = message(500);
    // Pairs the compact absorb and squeeze of one function with the one-shot call of the general
    // implementation, which serves as the reference.
    struct Form {
        const char *name;
        uint32_t rate;
        void (*absorb)(uint64_t *, const uint8_t *, uint32_t);
        void (*squeeze)(uint8_t *, uint64_t, uint64_t *);
        int (*reference)(uint8_t *, uint64_t, const uint8_t *, uint64_t);
    };
    for (const Form &form : {Form{"shake128", SHAKE128_RATE, shake128_absorb,
                                  shake128_squeeze_blocks, keccak_shake128},
                             Form{"shake256", SHAKE256_RATE, shake256_absorb,
                                  shake256_squeeze_blocks, keccak_shake256}}) {
        SCOPED_TRACE(form.name);
        std::vector<uint8_t> want(3 * form.rate);
        form.reference(want.data(), want.size(), msg.data(), msg.size());
        uint64_t lanes[25] = {0};
        form.absorb(lanes, msg.data(), static_cast<uint32_t>(msg.size()));
        std::vector<uint8_t> got(3 * form.rate);
        form.squeeze(got.data(), 1, lanes);
        // The position lives in the lanes alone, so asking for two more blocks must continue after
        // the first one and not repeat it.
        form.squeeze(got.data() + form.rate, 2, lanes);
        EXPECT_EQ(toHex(got), toHex(want));
    }
}

TEST(Keccak, BitLengthMessages)
{
    // NIST's SHA3-256 example values for the 5-bit message 11001 and the 30-bit message
    // 53 58 7B 19 (bits read from the least significant end of each byte).
    struct Case {
        std::vector<uint8_t> data;
        uint64_t bits;
        const char *expected;
    };
    std::vector<Case> cases = {
        {{0x13}, 5, "7b0047cf5a456882363cbf0fb05322cf65f4b7059a46365e830132e3b5d957af"},
        {{0x53, 0x58, 0x7b, 0x19},
         30,
         "c8242fef409e5ae9d1f1c857ae4dc624b92b19809f62aa8c07411c54a078b1d0"},
    };
    for (const auto &v : kKeccakBitVectors) {
        if (std::string(v.function) != "sha3_256") {
            continue;
        }
        // Rounded up to whole bytes: 13 bits, for example, take 2 bytes.
        auto data = message((v.bits + 7) / 8);
        if (v.bits % 8) {
            // Clears the bits above the message end. With 5 bits left over the mask is (1 << 5) -
            // 1 = 0x1F.
            data.back() &= static_cast<uint8_t>((1u << (v.bits % 8)) - 1);
        }
        cases.push_back({data, v.bits, v.expected});
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits");
        Keccak_HashContext ctx;
        ASSERT_EQ(Keccak_HashInitialize(&ctx, 1088, 512, 256, 0x06), 0);
        // Whole bytes first, the partial byte in the last update.
        const uint64_t head = (c.bits / 8) * 8;
        ASSERT_EQ(Keccak_HashUpdate(&ctx, c.data.data(), head), 0);
        // For the 30-bit case the first update takes 24 bits and this one 6. When the length is a
        // multiple of 8 this update is empty, and below 8 bits the first one is.
        ASSERT_EQ(Keccak_HashUpdate(&ctx, c.data.data() + head / 8, c.bits - head), 0);
        uint8_t out[32];
        ASSERT_EQ(Keccak_HashFinal(&ctx, out), 0);
        EXPECT_EQ(toHex(out, 32), c.expected);
    }
    for (const auto &v : kKeccakBitVectors) {
        if (std::string(v.function) != "shake128") {
            continue;
        }
        SCOPED_TRACE("shake128 of " + std::to_string(v.bits) + " bits");
        auto data = message((v.bits + 7) / 8);
        if (v.bits % 8) {
            data.back() &= static_cast<uint8_t>((1u << (v.bits % 8)) - 1);
        }
        Keccak_HashContext ctx;
        ASSERT_EQ(Keccak_HashInitialize(&ctx, 1344, 256, 320, 0x1F), 0);
        // Here a single update gets the full bit count, so the split into whole bytes and a
        // partial one is left to the update itself.
        ASSERT_EQ(Keccak_HashUpdate(&ctx, data.data(), v.bits), 0);
        // 40 bytes match the 320 output bits fixed at initialization.
        uint8_t out[40];
        ASSERT_EQ(Keccak_HashFinal(&ctx, out), 0);
        EXPECT_EQ(toHex(out, 40), v.expected);
    }
}

TEST(Keccak, PartialByteFoldsIntoTheSuffix)
{
    Keccak_HashContext ctx;
    const uint8_t threeBits = 0x05;
    ASSERT_EQ(Keccak_HashInitialize(&ctx, 1088, 512, 256, 0x06), 0);
    ASSERT_EQ(Keccak_HashUpdate(&ctx, &threeBits, 3), 0);
    // The suffix moves up by the three message bits, 0x06 << 3 = 0x30, and the data fills the gap
    // below it: 0x35. Nothing has entered the state yet, so the position stays 0.
    EXPECT_EQ(ctx.delimited_suffix, 0x30 | threeBits);
    EXPECT_EQ(ctx.sponge.byte_position, 0u);

    // Seven data bits and the suffix no longer fit one byte: the low byte is absorbed now.
    const uint8_t sevenBits = 0x7F;
    ASSERT_EQ(Keccak_HashInitialize(&ctx, 1088, 512, 256, 0x06), 0);
    ASSERT_EQ(Keccak_HashUpdate(&ctx, &sevenBits, 7), 0);
    // 0x06 << 7 = 0x300, and with the data 0x37F. The low byte 0x7F goes into the state at
    // position 0, and the high byte 0x03 remains as the new suffix.
    EXPECT_EQ(ctx.delimited_suffix, 0x03);
    EXPECT_EQ(ctx.sponge.byte_position, 1u);
    EXPECT_EQ(ctx.sponge.state.bytes[0], 0x7F);
}

TEST(Keccak, InitializeRefusesBadParameters)
{
    struct Case {
        uint32_t rate, capacity;
        uint8_t suffix;
        int expected;
    };
    // Accepted are a rate that is a positive multiple of 8, a capacity that brings the sum to
    // 1600, and a suffix other than 0. In the last row the sum wraps around in 32 bits to exactly
    // 1600, so a check of the sum alone would let a rate of 2000 through.
    const Case cases[] = {
        {1088, 512, 0x06, 0},
        {1600, 0, 0x06, 0},
        {8, 1592, 0x1F, 0},
        {1344, 256, 0x01, 0},
        {1088, 512, 0x00, 1},
        {0, 1600, 0x06, 1},
        {1084, 516, 0x06, 1},
        {1088, 520, 0x06, 1},
        {1088, 504, 0x06, 1},
        {1608, 0, 0x06, 1},
        {2000, 0xFFFFFFFFu - 399, 0x06, 1},
    };
    for (const Case &c : cases) {
        Keccak_HashContext ctx;
        // Starts from stale contents, since callers need not clear a context before initializing
        // it.
        std::memset(&ctx, 0x5A, sizeof ctx);
        EXPECT_EQ(Keccak_HashInitialize(&ctx, c.rate, c.capacity, 256, c.suffix), c.expected)
            << c.rate << "/" << c.capacity << " suffix " << int(c.suffix);
        keccak_sponge sponge;
        // The sponge takes its suffix later, so the row that is bad only for its suffix says
        // nothing about this call.
        if (c.suffix != 0) {
            EXPECT_EQ(keccak_sponge_init(&sponge, c.rate, c.capacity), c.expected);
        }
        uint8_t out[4] = {1, 2, 3, 4};
        // The same array is input and output. Accepted runs overwrite it; after a refused one the
        // original four bytes must still be there.
        EXPECT_EQ(keccak_sponge_run(c.rate, c.capacity, out, 1, c.suffix, out, sizeof out),
                  c.expected);
        if (c.expected) {
            EXPECT_EQ(toHex(out, 4), "01020304") << "a refused run wrote its output";
        }
    }
}

TEST(Keccak, CallsAfterTheOutputBeganAreRefused)
{
    Keccak_HashContext ctx;
    uint8_t out[32];
    const uint8_t byte = 0x61;
    ASSERT_EQ(Keccak_HashInitialize(&ctx, 1088, 512, 256, 0x06), 0);
    ASSERT_EQ(Keccak_HashFinal(&ctx, out), 0);
    // Snapshot taken once output has begun. The three refused calls below must leave the context
    // equal to it byte for byte.
    const Keccak_HashContext after = ctx;
    EXPECT_EQ(Keccak_HashUpdate(&ctx, &byte, 8), 1);
    EXPECT_EQ(Keccak_HashUpdate(&ctx, &byte, 3), 1);
    EXPECT_EQ(Keccak_HashFinal(&ctx, out), 1);
    EXPECT_EQ(std::memcmp(&ctx, &after, sizeof ctx), 0) << "a refused call changed the context";

    auto untouched = guardedWrite(2, [&](uint8_t *o) {
        std::memset(o, 0xA5, 2);
        // 12 bits are no whole number of bytes. The squeeze is refused even though the two-byte
        // buffer could hold them, and the pattern set just before must survive.
        EXPECT_EQ(Keccak_HashSqueeze(&ctx, o, 12), 1);
    });
    EXPECT_EQ(toHex(untouched), "a5a5");

    keccak_sponge sponge;
    ASSERT_EQ(keccak_sponge_init(&sponge, 1088, 512), 0);
    // A zero suffix is refused without closing the sponge, as the valid one right after it is
    // still accepted. From then on, both more data and a second suffix are turned away.
    EXPECT_EQ(keccak_sponge_absorb_last_bits(&sponge, 0x00), 1);
    EXPECT_EQ(keccak_sponge_absorb_last_bits(&sponge, 0x06), 0);
    EXPECT_EQ(keccak_sponge_absorb(&sponge, &byte, 1), 1);
    EXPECT_EQ(keccak_sponge_absorb_last_bits(&sponge, 0x06), 1);
}

TEST(Keccak, SqueezeBeforeFinalPadsAsPlainKeccak)
{
    struct Case {
        size_t length;
        const char *expected;
    };
    // Keccak-256 of the empty message is the widely published c5d24601...a470.
    const Case cases[] = {
        {0, "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
        {0, kKeccak1088Empty},
        {200, kKeccak1088Msg200},
    };
    for (const Case &c : cases) {
        const auto msg = message(c.length);
        Keccak_HashContext ctx;
        ASSERT_EQ(Keccak_HashInitialize(&ctx, 1088, 512, 256, 0x06), 0);
        ASSERT_EQ(Keccak_HashUpdate(&ctx, msg.data(), msg.size() * 8), 0);
        uint8_t out[32];
        // The final call is left out on purpose. The suffix 0x06 given at initialization is
        // applied only there, so this squeeze closes the message with plain Keccak padding and the
        // result is not SHA3-256.
        ASSERT_EQ(Keccak_HashSqueeze(&ctx, out, 256), 0);
        EXPECT_EQ(toHex(out, 32), c.expected);
    }
}

TEST(Keccak, LongFixedOutputContinuesTheSha3Sponge)
{
    const auto msg = message(100);
    uint8_t sha[32];
    keccak_sha3_256(sha, msg.data(), msg.size());

    Keccak_HashContext ctx;
    // 576 bits are 72 bytes, more than the 32 of SHA3-256. The output length does not enter the
    // computation, so the first 32 bytes must equal the normal digest.
    ASSERT_EQ(Keccak_HashInitialize(&ctx, 1088, 512, 576, 0x06), 0);
    ASSERT_EQ(Keccak_HashUpdate(&ctx, msg.data(), msg.size() * 8), 0);
    auto whole = guardedWrite(72, [&](uint8_t *o) { ASSERT_EQ(Keccak_HashFinal(&ctx, o), 0); });
    EXPECT_EQ(toHex(whole), kSha3_256Squeezed72);
    EXPECT_EQ(toHex(whole.data(), 32), toHex(sha, 32));

    ASSERT_EQ(Keccak_HashInitialize(&ctx, 1088, 512, 0, 0x06), 0);
    ASSERT_EQ(Keccak_HashUpdate(&ctx, msg.data(), msg.size() * 8), 0);
    uint8_t pieces[72];
    // Writes nothing because the fixed length is 0. The two squeezes then deliver 32 and 40 bytes,
    // which must join to the same 72.
    ASSERT_EQ(Keccak_HashFinal(&ctx, pieces), 0);
    ASSERT_EQ(Keccak_HashSqueeze(&ctx, pieces, 32 * 8), 0);
    ASSERT_EQ(Keccak_HashSqueeze(&ctx, pieces + 32, 40 * 8), 0);
    EXPECT_EQ(toHex(pieces, 72), kSha3_256Squeezed72);
}

TEST(Keccak, SuffixWithItsTopBitSetInTheLastByteOfABlock)
{
    // 135 bytes leave only the last byte of the 136-byte block for the suffix. The top bit of 0x8B
    // then falls on the place of the closing padding bit, and adding both there would cancel them,
    // so the closing bit belongs in a further block.
    const auto msg = message(135);
    uint8_t out[64];
    ASSERT_EQ(keccak_sponge_run(1088, 512, msg.data(), msg.size(), 0x8B, out, sizeof out), 0);
    EXPECT_EQ(toHex(out, 64), kSuffix8BAtLastByte);

    // The same case step by step, to show that the separate calls handle it as the one-shot run
    // does.
    keccak_sponge sponge;
    ASSERT_EQ(keccak_sponge_init(&sponge, 1088, 512), 0);
    ASSERT_EQ(keccak_sponge_absorb(&sponge, msg.data(), msg.size()), 0);
    ASSERT_EQ(keccak_sponge_absorb_last_bits(&sponge, 0x8B), 0);
    ASSERT_EQ(keccak_sponge_squeeze(&sponge, out, sizeof out), 0);
    EXPECT_EQ(toHex(out, 64), kSuffix8BAtLastByte);
}

// The standard fixes the output of this generator, so a seed gives the same state on every
// platform and a failure can be repeated.
keccak_state randomState(uint64_t seed)
{
    std::mt19937_64 rng(seed);
    keccak_state s;
    for (auto &b : s.bytes) {
        b = static_cast<uint8_t>(rng());
    }
    return s;
}

TEST(Keccak, PermutationsAgree)
{
    keccak_state zero;
    keccak_state_clear(&zero);
    keccak_state s = zero;
    keccak_permute_24(&s);
    EXPECT_EQ(toHex(s.bytes, 200), kKeccakF1600OfZero);
    s = zero;
    keccak_permute_12(&s);
    EXPECT_EQ(toHex(s.bytes, 200), kKeccakP12OfZero);

    for (uint64_t seed = 1; seed <= 3; ++seed) {
        const keccak_state start = randomState(seed);
        keccak_state want = start;
        keccak_permute_24(&want);

        // Counts outside 1 to 24 leave the state alone; they are not clamped to 24.
        for (uint32_t n : {0u, 25u, 1000u}) {
            keccak_state same = start;
            keccak_permute_rounds(&same, n);
            EXPECT_EQ(std::memcmp(same.bytes, start.bytes, 200), 0) << n << " rounds";
        }
        keccak_state rounds = start;
        keccak_permute_rounds(&rounds, 24);
        EXPECT_EQ(toHex(rounds.bytes, 200), toHex(want.bytes, 200));

        keccak_state stepped = start;
        for (unsigned i = 0; i < 24; ++i) {
            // The index selects the round constant, so the rounds must run in order from 0 to 23.
            keccak_round(&stepped, i);
        }
        EXPECT_EQ(toHex(stepped.bytes, 200), toHex(want.bytes, 200));

        keccak_state twelve = start, lastTwelve = start;
        keccak_permute_12(&twelve);
        // The short permutation equals the last twelve rounds, 12 to 23, and not the first twelve.
        for (unsigned i = 12; i < 24; ++i) {
            keccak_round(&lastTwelve, i);
        }
        EXPECT_EQ(toHex(twelve.bytes, 200), toHex(lastTwelve.bytes, 200));

        uint64_t lanes[25];
        for (int i = 0; i < 25; ++i) {
            // Lanes are little-endian in the byte state. Loading and storing them explicitly keeps
            // the comparison independent of the host's byte order.
            lanes[i] = load64_le(start.bytes + 8 * i);
        }
        keccak_f1600_permute(lanes);
        uint8_t compact[200];
        for (int i = 0; i < 25; ++i) {
            store64_le(compact + 8 * i, lanes[i]);
        }
        EXPECT_EQ(toHex(compact, 200), toHex(want.bytes, 200));
    }
}

TEST(Keccak, TwelveRoundSponge)
{
    const auto msg = message(300);
    std::vector<uint8_t> out(200);
    ASSERT_EQ(keccak12_sponge_run(1344, 256, msg.data(), msg.size(), 0x1F, out.data(), out.size()),
              0);
    EXPECT_EQ(toHex(out), kKeccak12Shake);

    keccak_sponge sponge;
    ASSERT_EQ(keccak12_sponge_init(&sponge, 1344, 256), 0);
    ASSERT_EQ(keccak12_sponge_absorb(&sponge, msg.data(), 100), 0);
    // The second piece crosses a block boundary: 68 of its bytes complete the first block of 168,
    // and 132 stay in the next.
    ASSERT_EQ(keccak12_sponge_absorb(&sponge, msg.data() + 100, 200), 0);
    ASSERT_EQ(keccak12_sponge_absorb_last_bits(&sponge, 0x1F), 0);
    ASSERT_EQ(keccak12_sponge_squeeze(&sponge, out.data(), 5), 0);
    // The 200 output bytes exceed one block, so this squeeze also has to permute in the middle.
    ASSERT_EQ(keccak12_sponge_squeeze(&sponge, out.data() + 5, 195), 0);
    EXPECT_EQ(toHex(out), kKeccak12Shake);
    // 1344 + 255 is 1599, one bit short of the state size.
    EXPECT_EQ(keccak12_sponge_init(&sponge, 1344, 255), 1);
}

TEST(Keccak, StatePrimitives)
{
    keccak_state s = randomState(9);
    const keccak_state start = s;
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    uint8_t out[5];

    // Offset 195 with 5 bytes ends exactly at the last state byte, 199, and starts in the middle
    // of a lane. The output is the state XORed with the data.
    keccak_state_extract_and_add_bytes(&s, data, out, 195, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i], data[i] ^ start.bytes[195 + i]);
    }

    keccak_state_overwrite_bytes(&s, data, 10, 5);
    keccak_state_extract_bytes(&s, out, 10, 5);
    EXPECT_EQ(toHex(out, 5), "0102030405");

    keccak_state_overwrite_zeroes(&s, 7);
    // Seven bytes end inside the first lane, so its eighth byte must keep its old value.
    EXPECT_EQ(toHex(s.bytes, 8), "00000000000000" + toHex(start.bytes + 7, 1));
    keccak_state_overwrite_zeroes(&s, 200);
    EXPECT_EQ(toHex(s.bytes, 200), std::string(400, '0'));
}

// The expected texts are regular expressions matched against the assertion output, hence the
// escaped plus sign. They quote parameter names, so renaming a parameter in the state functions
// breaks them.
TEST(KeccakDeathTest, OutOfRangeStateAccessStops)
{
    keccak_state s;
    keccak_state_clear(&s);
    uint8_t buf[200] = {0};
    EXPECT_DEATH(keccak_state_add_byte(&s, 1, 200), "offset < 200");
    EXPECT_DEATH(keccak_state_add_bytes(&s, buf, 190, 11), "offset\\+length <= 200");
    // The offset has a bound of its own: 200 is refused even with length 0, where the sum would
    // still be in range.
    EXPECT_DEATH(keccak_state_extract_bytes(&s, buf, 200, 0), "offset < 200");
    EXPECT_DEATH(keccak_state_extract_and_add_bytes(&s, buf, buf, 1, 200),
                 "offset\\+length <= 200");
    EXPECT_DEATH(keccak_state_overwrite_bytes(&s, buf, 199, 2), "offset\\+length <= 200");
    EXPECT_DEATH(keccak_state_overwrite_zeroes(&s, 201), "byteCount <= 200");
}

// Runs a dump function on an in-memory stream and returns its lines without the newlines. An empty
// line is kept as an empty string; text after the last newline would be dropped.
std::vector<std::string> dumpLines(void (*dump)(FILE *))
{
    char *text = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&text, &size);
    dump(f);
    // Closing has to come before the loop, because the stream sets text and size only on a flush
    // or close. The buffer is then the caller's to free.
    std::fclose(f);
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    std::free(text);
    return lines;
}

TEST(Keccak, DiagnosticDumps)
{
    const auto rho = dumpLines(keccak_print_rho_offsets);
    ASSERT_EQ(rho.size(), 26u);
    EXPECT_EQ(rho[0], "RhoOffset[0][0] =  0");
    EXPECT_EQ(rho[2], "RhoOffset[2][0] = 62");
    EXPECT_EQ(rho[5], "RhoOffset[0][1] = 36");
    EXPECT_EQ(rho[25], "");

    const auto rc = dumpLines(keccak_print_round_constants);
    // 24 round constants, numbered from 0 to 23, and again a blank line at the end.
    ASSERT_EQ(rc.size(), 25u);
    EXPECT_EQ(rc[0], "RC[00][0][0] = 0000000000000001");
    EXPECT_EQ(rc[23], "RC[23][0][0] = 8000000080008008");
    EXPECT_EQ(rc[24], "");
}

} // namespace
