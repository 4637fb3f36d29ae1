// cSHAKE, KMAC, TupleHash and ParallelHash against NIST's published example values (the SP 800-185
// sample files cSHAKE_samples.pdf, KMAC_samples.pdf, KMACXOF_samples.pdf, TupleHash_samples.pdf,
// TupleHashXOF_samples.pdf and ParallelHash_samples.pdf), and against OpenSSL as an oracle:
// its KMAC for keys, customisations and lengths the samples do not cover, and its Keccak with
// the cSHAKE padding ("KECCAK-KMAC-128/256") for cSHAKE over inputs of every length.
#include "hex_util.h"
#include "xoq_keccak.h"
#include "xoq_sp800_185.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using xoq_test::fromHex;
using xoq_test::toHex;

using Bytes = std::vector<uint8_t>;

// The values wrap after 255, so byte 256 of a longer buffer is 0 again.
Bytes counting(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(i);
    }
    return b;
}

// The terminating zero is not part of the result, and "" gives an empty buffer.
Bytes text(const char *s)
{
    return Bytes(s, s + std::strlen(s));
}

// data() of an empty vector may or may not be null. Returning null makes the empty cases pass a
// null pointer with length 0 each time, so they also check that the library accepts this.
const uint8_t *ptr(const Bytes &b)
{
    return b.empty() ? nullptr : b.data();
}

// The SP 800-185 functions under test count lengths in bits, while the buffers here and OpenSSL
// count bytes. The cast makes the product 64 bits wide on every platform.
uint64_t bits(const Bytes &b)
{
    return 8 * static_cast<uint64_t>(b.size());
}

enum class Fn { CShake128, CShake256, Kmac128, Kmac256, Tuple128, Tuple256, Par128, Par256 };

// The input is in data, or in tuple for the TupleHash rows. outBits sizes the output buffer, and
// xof decides how the function learns of it: a fixed-length row passes it to init, an XOF row
// passes 0 there and asks for the bits in squeeze. N matters to the cSHAKE rows alone, since the
// other functions take just S.
struct Sample {
    const char *name;
    Fn fn;
    Bytes data; // TupleHash: unused, see tuple
    std::vector<Bytes> tuple;
    const char *N;
    const char *S;
    uint64_t outBits;
    bool xof;
    const char *expected;
};

// All KMAC rows share this 32-byte key, 0x40 to 0x5F.
const Bytes kKey = [] {
    Bytes k(32);
    for (size_t i = 0; i < 32; ++i) {
        k[i] = static_cast<uint8_t>(0x40 + i);
    }
    return k;
}();

// The elements have 3, 6 and 9 bytes, so the tuples differ in count as well as in element length.
const std::vector<Bytes> kTuple2 = {fromHex("000102"), fromHex("101112131415")};
const std::vector<Bytes> kTuple3 = {fromHex("000102"), fromHex("101112131415"),
                                    fromHex("202122232425262728")};
// Three runs of eight bytes (00 to 07, 10 to 17, 20 to 27), which the block size of 8 used by both
// runners cuts into exactly three blocks.
const Bytes kParallelData = fromHex("000102030405060710111213141516172021222324252627");

// clang-format off
const std::vector<Sample> &samples()
{
    static const std::vector<Sample> table = {
        {"cSHAKE sample 1", Fn::CShake128, counting(4), {}, "", "Email Signature", 256, false,
         "c1c36925b6409a04f1b504fcbca9d82b4017277cb5ed2b2065fc1d3814d5aaf5"},
        {"cSHAKE sample 2", Fn::CShake128, counting(200), {}, "", "Email Signature", 256, false,
         "c5221d50e4f822d96a2e8881a961420f294b7b24fe3d2094baed2c6524cc166b"},
        {"cSHAKE sample 3", Fn::CShake256, counting(4), {}, "", "Email Signature", 512, false,
         "d008828e2b80ac9d2218ffee1d070c48b8e4c87bff32c9699d5b6896eee0edd164020e2be0560858d9c00c037e34a96937c561a74c412bb4c746469527281c8c"},
        {"cSHAKE sample 4", Fn::CShake256, counting(200), {}, "", "Email Signature", 512, false,
         "07dc27b11e51fbac75bc7b3c1d983e8b4b85fb1defaf218912ac86430273091727f42b17ed1df63e8ec118f04b23633c1dfb1574c8fb55cb45da8e25afb092bb"},
        {"KMAC sample 1", Fn::Kmac128, counting(4), {}, "", "", 256, false,
         "e5780b0d3ea6f7d3a429c5706aa43a00fadbd7d49628839e3187243f456ee14e"},
        {"KMAC sample 2", Fn::Kmac128, counting(4), {}, "", "My Tagged Application", 256, false,
         "3b1fba963cd8b0b59e8c1a6d71888b7143651af8ba0a7070c0979e2811324aa5"},
        {"KMAC sample 3", Fn::Kmac128, counting(200), {}, "", "My Tagged Application", 256, false,
         "1f5b4e6cca02209e0dcb5ca635b89a15e271ecc760071dfd805faa38f9729230"},
        {"KMAC sample 4", Fn::Kmac256, counting(4), {}, "", "My Tagged Application", 512, false,
         "20c570c31346f703c9ac36c61c03cb64c3970d0cfc787e9b79599d273a68d2f7f69d4cc3de9d104a351689f27cf6f5951f0103f33f4f24871024d9c27773a8dd"},
        {"KMAC sample 5", Fn::Kmac256, counting(200), {}, "", "", 512, false,
         "75358cf39e41494e949707927cee0af20a3ff553904c86b08f21cc414bcfd691589d27cf5e15369cbbff8b9a4c2eb17800855d0235ff635da82533ec6b759b69"},
        {"KMAC sample 6", Fn::Kmac256, counting(200), {}, "", "My Tagged Application", 512, false,
         "b58618f71f92e1d56c1b8c55ddd7cd188b97b4ca4d99831eb2699a837da2e4d970fbacfde50033aea585f1a2708510c32d07880801bd182898fe476876fc8965"},
        {"KMACXOF sample 1", Fn::Kmac128, counting(4), {}, "", "", 256, true,
         "cd83740bbd92ccc8cf032b1481a0f4460e7ca9dd12b08a0c4031178bacd6ec35"},
        {"KMACXOF sample 2", Fn::Kmac128, counting(4), {}, "", "My Tagged Application", 256, true,
         "31a44527b4ed9f5c6101d11de6d26f0620aa5c341def41299657fe9df1a3b16c"},
        {"KMACXOF sample 3", Fn::Kmac128, counting(200), {}, "", "My Tagged Application", 256, true,
         "47026c7cd793084aa0283c253ef658490c0db61438b8326fe9bddf281b83ae0f"},
        {"KMACXOF sample 4", Fn::Kmac256, counting(4), {}, "", "My Tagged Application", 512, true,
         "1755133f1534752aad0748f2c706fb5c784512cab835cd15676b16c0c6647fa96faa7af634a0bf8ff6df39374fa00fad9a39e322a7c92065a64eb1fb0801eb2b"},
        {"KMACXOF sample 5", Fn::Kmac256, counting(200), {}, "", "", 512, true,
         "ff7b171f1e8a2b24683eed37830ee797538ba8dc563f6da1e667391a75edc02ca633079f81ce12a25f45615ec89972031d18337331d24ceb8f8ca8e6a19fd98b"},
        {"KMACXOF sample 6", Fn::Kmac256, counting(200), {}, "", "My Tagged Application", 512, true,
         "d5be731c954ed7732846bb59dbe3a8e30f83e77a4bff4459f2f1c2b4ecebb8ce67ba01c62e8ab8578d2d499bd1bb276768781190020a306a97de281dcc30305d"},
        {"TupleHash sample 1", Fn::Tuple128, {}, kTuple2, "", "", 256, false,
         "c5d8786c1afb9b82111ab34b65b2c0048fa64e6d48e263264ce1707d3ffc8ed1"},
        {"TupleHash sample 2", Fn::Tuple128, {}, kTuple2, "", "My Tuple App", 256, false,
         "75cdb20ff4db1154e841d758e24160c54bae86eb8c13e7f5f40eb35588e96dfb"},
        {"TupleHash sample 3", Fn::Tuple128, {}, kTuple3, "", "My Tuple App", 256, false,
         "e60f202c89a2631eda8d4c588ca5fd07f39e5151998deccf973adb3804bb6e84"},
        {"TupleHash sample 4", Fn::Tuple256, {}, kTuple2, "", "", 512, false,
         "cfb7058caca5e668f81a12a20a2195ce97a925f1dba3e7449a56f82201ec607311ac2696b1ab5ea2352df1423bde7bd4bb78c9aed1a853c78672f9eb23bbe194"},
        {"TupleHash sample 5", Fn::Tuple256, {}, kTuple2, "", "My Tuple App", 512, false,
         "147c2191d5ed7efd98dbd96d7ab5a11692576f5fe2a5065f3e33de6bba9f3aa1c4e9a068a289c61c95aab30aee1e410b0b607de3620e24a4e3bf9852a1d4367e"},
        {"TupleHash sample 6", Fn::Tuple256, {}, kTuple3, "", "My Tuple App", 512, false,
         "45000be63f9b6bfd89f54717670f69a9bc763591a4f05c50d68891a744bcc6e7d6d5b5e82c018da999ed35b0bb49c9678e526abd8e85c13ed254021db9e790ce"},
        {"ParallelHash sample 1", Fn::Par128, kParallelData, {}, "", "", 256, false,
         "ba8dc1d1d979331d3f813603c67f72609ab5e44b94a0b8f9af46514454a2b4f5"},
        {"ParallelHash sample 2", Fn::Par128, kParallelData, {}, "", "Parallel Data", 256, false,
         "fc484dcb3f84dceedc353438151bee58157d6efed0445a81f165e495795b7206"},
        {"ParallelHash sample 4", Fn::Par256, kParallelData, {}, "", "", 512, false,
         "bc1ef124da34495e948ead207dd9842235da432d2bbc54b4c110e64c451105531b7f2a3e0ce055c02805e7c2de1fb746af97a1dd01f43b824e31b87612410429"},
        {"ParallelHash sample 5", Fn::Par256, kParallelData, {}, "", "Parallel Data", 512, false,
         "cdf15289b54f6212b4bc270528b49526006dd9b54e2b6add1ef6900dda3963bb33a72491f236969ca8afaea29c682d47a393c065b38e29fae651a2091c833110"},
    };
    return table;
}
// clang-format on

// The 128 and 256 update, final and squeeze calls share one core (the variant is fixed by init),
// so the 128 names serve both here.
// Runs a sample through the incremental interface, its data fed in pieces of `step` bytes
// (0: one piece), and returns the output.
Bytes runIncremental(const Sample &s, size_t step)
{
    const Bytes N = text(s.N), S = text(s.S);
    // A length of 0 at init selects the XOF form.
    const uint64_t L = s.xof ? 0 : s.outBits;
    Bytes out(s.outBits / 8);
    auto pieces = [&](const std::function<int(const uint8_t *, uint64_t)> &update) {
        // The last piece is cut short by std::min: 200 bytes in steps of 7 are 28 full pieces and
        // one of 4. With empty data the loop body never runs, so update isn't called at all.
        size_t n = step ? step : std::max<size_t>(s.data.size(), 1);
        for (size_t i = 0; i < s.data.size(); i += n) {
            EXPECT_EQ(update(s.data.data() + i, 8 * std::min(n, s.data.size() - i)), 0);
        }
    };
    const bool is128 =
        s.fn == Fn::CShake128 || s.fn == Fn::Kmac128 || s.fn == Fn::Tuple128 || s.fn == Fn::Par128;
    switch (s.fn) {
    case Fn::CShake128:
    case Fn::CShake256: {
        cshake_context c;
        EXPECT_EQ(
            (is128 ? cshake128_init : cshake256_init)(&c, L, ptr(N), bits(N), ptr(S), bits(S)), 0);
        pieces([&](const uint8_t *d, uint64_t b) { return cshake128_update(&c, d, b); });
        // For a fixed length, final writes the output. In the XOF form it just closes the input,
        // and the bytes come from the squeeze below; the same holds for the other three functions.
        EXPECT_EQ(cshake128_final(&c, out.data()), 0);
        if (s.xof) {
            EXPECT_EQ(cshake128_squeeze(&c, out.data(), s.outBits), 0);
        }
        break;
    }
    case Fn::Kmac128:
    case Fn::Kmac256: {
        kmac_context k;
        EXPECT_EQ(
            (is128 ? kmac128_init : kmac256_init)(&k, kKey.data(), bits(kKey), L, ptr(S), bits(S)),
            0);
        pieces([&](const uint8_t *d, uint64_t b) { return kmac128_update(&k, d, b); });
        EXPECT_EQ(kmac128_final(&k, out.data()), 0);
        if (s.xof) {
            EXPECT_EQ(kmac128_squeeze(&k, out.data(), s.outBits), 0);
        }
        break;
    }
    case Fn::Tuple128:
    case Fn::Tuple256: {
        tuple_hash_context t;
        EXPECT_EQ((is128 ? tuple_hash128_init : tuple_hash256_init)(&t, L, ptr(S), bits(S)), 0);
        // An element is always handed over whole, because its length is part of what is hashed, so
        // step has no effect on TupleHash. One element per call here and the whole array in
        // runOneShot must give the same digest.
        for (const Bytes &e : s.tuple) {
            tuple_element el{e.data(), bits(e)};
            EXPECT_EQ(tuple_hash128_update(&t, &el, 1), 0);
        }
        EXPECT_EQ(tuple_hash128_final(&t, out.data()), 0);
        if (s.xof) {
            EXPECT_EQ(tuple_hash128_squeeze(&t, out.data(), s.outBits), 0);
        }
        break;
    }
    case Fn::Par128:
    case Fn::Par256: {
        parallel_hash_context p;
        // The 8 is the block size in bytes. With a step of 7 the 24 data bytes arrive as 7, 7, 7
        // and 3, so pieces cross the block borders and the context has to keep a part-filled block
        // between calls.
        EXPECT_EQ(
            (is128 ? parallel_hash128_init : parallel_hash256_init)(&p, 8, L, ptr(S), bits(S)), 0);
        pieces([&](const uint8_t *d, uint64_t b) { return parallel_hash128_update(&p, d, b); });
        EXPECT_EQ(parallel_hash128_final(&p, out.data()), 0);
        if (s.xof) {
            EXPECT_EQ(parallel_hash128_squeeze(&p, out.data(), s.outBits), 0);
        }
        break;
    }
    }
    return out;
}

// The one-shot functions (fixed-length samples only).
Bytes runOneShot(const Sample &s)
{
    const Bytes N = text(s.N), S = text(s.S);
    Bytes out(s.outBits / 8);
    std::vector<tuple_element> els;
    // The reference matters: els stores pointers into the elements, and a copy made for each turn
    // of the loop would be gone before the hash reads it.
    for (const Bytes &e : s.tuple) {
        els.push_back({e.data(), bits(e)});
    }
    const uint8_t *d = ptr(s.data);
    const uint64_t db = bits(s.data);
    // Starting from the failure value means that an Fn without a case here is reported and doesn't
    // pass as success.
    int rc = 1;
    switch (s.fn) {
    case Fn::CShake128:
        rc = cshake128(d, db, out.data(), s.outBits, ptr(N), bits(N), ptr(S), bits(S));
        break;
    case Fn::CShake256:
        rc = cshake256(d, db, out.data(), s.outBits, ptr(N), bits(N), ptr(S), bits(S));
        break;
    case Fn::Kmac128:
        rc = kmac128(kKey.data(), bits(kKey), d, db, out.data(), s.outBits, ptr(S), bits(S));
        break;
    case Fn::Kmac256:
        rc = kmac256(kKey.data(), bits(kKey), d, db, out.data(), s.outBits, ptr(S), bits(S));
        break;
    case Fn::Tuple128:
        rc = tuple_hash128(els.data(), els.size(), out.data(), s.outBits, ptr(S), bits(S));
        break;
    case Fn::Tuple256:
        rc = tuple_hash256(els.data(), els.size(), out.data(), s.outBits, ptr(S), bits(S));
        break;
    case Fn::Par128:
        // The block size goes into the digest, so it has to be the same 8 as in runIncremental for
        // both to meet the expected value.
        rc = parallel_hash128(d, db, 8, out.data(), s.outBits, ptr(S), bits(S));
        break;
    case Fn::Par256:
        rc = parallel_hash256(d, db, 8, out.data(), s.outBits, ptr(S), bits(S));
        break;
    }
    EXPECT_EQ(rc, 0);
    return out;
}

TEST(Sp800185, NistSamplesIncrementalOneShotAndSplit)
{
    for (const Sample &s : samples()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(toHex(runIncremental(s, 0)), s.expected);
        EXPECT_EQ(toHex(runIncremental(s, 1)), s.expected) << "fed byte by byte";
        // The prefix is padded to whole blocks, so the data starts on a block border. At a rate of
        // 168 bytes the 7-byte pieces fit exactly (24 * 7), while at 136 the piece holding bytes
        // 133 to 139 straddles the border.
        EXPECT_EQ(toHex(runIncremental(s, 7)), s.expected) << "fed in 7-byte pieces";
        if (!s.xof) {
            EXPECT_EQ(toHex(runOneShot(s)), s.expected);
        }
    }
}

// OpenSSL's KMAC as the oracle over keys, customisations, data and output lengths.
Bytes opensslKmac(const char *alg, const Bytes &key, const Bytes &data, const Bytes &custom,
                  size_t outLen, int xof)
{
    // A failed fetch leaves ctx null, the chain of && then stops at its first term, and the two
    // free calls accept null. The failure is reported by the EXPECT and the caller gets zero
    // bytes.
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, alg, nullptr);
    EVP_MAC_CTX *ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    OSSL_PARAM params[4];
    // The parameter array stores the addresses of size and xof and not their values, so both must
    // live until EVP_MAC_init has read them.
    size_t size = outLen;
    // OSSL_PARAM has no const form for its data pointer, hence the cast; OpenSSL just reads the
    // bytes.
    params[0] = OSSL_PARAM_construct_octet_string(
        OSSL_MAC_PARAM_CUSTOM, const_cast<uint8_t *>(custom.data()), custom.size());
    params[1] = OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size);
    params[2] = OSSL_PARAM_construct_int(OSSL_MAC_PARAM_XOF, &xof);
    params[3] = OSSL_PARAM_construct_end();
    Bytes out(outLen);
    size_t written = 0;
    bool ok = ctx && EVP_MAC_init(ctx, key.data(), key.size(), params) == 1 &&
              EVP_MAC_update(ctx, data.data(), data.size()) == 1 &&
              EVP_MAC_final(ctx, out.data(), &written, out.size()) == 1;
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    EXPECT_TRUE(ok) << "OpenSSL " << alg;
    return out;
}

TEST(Sp800185, KmacMatchesOpenSslOverKeysCustomisationsAndLengths)
{
    // OpenSSL takes no KMAC key shorter than 4 bytes, so the list starts there. The other lengths
    // lie around the two rates, 136 bytes for the 256 variant and 168 for the 128 variant, where
    // the padded key grows into another block.
    const size_t keyLens[] = {4, 32, 135, 136, 168, 200};
    const size_t dataLens[] = {0, 1, 135, 136, 167, 168, 169, 500};
    // 137 and 200 are longer than a rate, so the state has to be permuted again in the middle of
    // the output. The lists make 2 * 6 * 8 * 4 * 2 = 768 comparisons.
    const size_t outLens[] = {16, 32, 137, 200};
    for (int xof = 0; xof <= 1; ++xof) {
        for (size_t kl : keyLens) {
            for (size_t dl : dataLens) {
                for (size_t ol : outLens) {
                    const Bytes key = counting(kl), data = counting(dl);
                    // The customisation follows the parity of the data length: 1, 135, 167 and 169
                    // use "custom", while 0, 136, 168 and 500 use the empty string. Both kinds are
                    // covered without another loop.
                    const Bytes custom = text(dl % 2 ? "custom" : "");
                    for (int v = 128; v <= 256; v += 128) {
                        SCOPED_TRACE("KMAC" + std::to_string(v) + " key " + std::to_string(kl) +
                                     " data " + std::to_string(dl) + " out " + std::to_string(ol) +
                                     " xof " + std::to_string(xof));
                        Bytes ours(ol);
                        kmac_context k;
                        auto init = v == 128 ? kmac128_init : kmac256_init;
                        // The fixed form takes the output length in bits here, because it is
                        // hashed along with the data; the XOF form takes 0 and gets its length in
                        // the squeeze below.
                        ASSERT_EQ(init(&k, key.data(), bits(key), xof ? 0 : 8 * ol, ptr(custom),
                                       bits(custom)),
                                  0);
                        ASSERT_EQ(kmac128_update(&k, ptr(data), bits(data)), 0);
                        ASSERT_EQ(kmac128_final(&k, ours.data()), 0);
                        if (xof) {
                            ASSERT_EQ(kmac128_squeeze(&k, ours.data(), 8 * ol), 0);
                        }
                        EXPECT_EQ(toHex(ours), toHex(opensslKmac(v == 128 ? "KMAC128" : "KMAC256",
                                                                 key, data, custom, ol, xof)));
                    }
                }
            }
        }
    }
}

// cSHAKE as OpenSSL's Keccak with the cSHAKE padding over bytepad(encode_string(N) ||
// encode_string(S), rate) || X (N the function name, S the customisation), the encodings written
// out here by hand.
Bytes leftEncodeRef(uint64_t x)
{
    Bytes b;
    // The loop runs at least once, so 0 still gets one value byte: 0 gives 01 00. 1088 (0x440)
    // gives 02 04 40, the leading byte being the number of value bytes.
    do {
        b.insert(b.begin(), static_cast<uint8_t>(x & 0xFF));
        x >>= 8;
    } while (x);
    b.insert(b.begin(), static_cast<uint8_t>(b.size()));
    return b;
}

Bytes opensslCshake(int variant, const Bytes &functionName, const Bytes &custom, const Bytes &x,
                    size_t outLen)
{
    // The state has 200 bytes, of which twice the security strength is held back: 200 - 32 = 168
    // for 128 and 200 - 64 = 136 for 256.
    const size_t rate = variant == 128 ? 168 : 136;
    Bytes pre = leftEncodeRef(rate);
    for (const Bytes *s : {&functionName, &custom}) {
        // String lengths are encoded in bits: "Function" has 8 bytes, so its prefix is 01 40.
        Bytes e = leftEncodeRef(8 * s->size());
        pre.insert(pre.end(), e.begin(), e.end());
        pre.insert(pre.end(), s->begin(), s->end());
    }
    // Rounds up to whole blocks with zeros. For "Function" and "Customisation" the prefix has 2 +
    // (2 + 8) + (2 + 13) = 27 bytes, which becomes 168 or 136, so x starts in a fresh block.
    pre.resize((pre.size() + rate - 1) / rate * rate, 0);
    pre.insert(pre.end(), x.begin(), x.end());
    EVP_MD *md =
        EVP_MD_fetch(nullptr, variant == 128 ? "KECCAK-KMAC-128" : "KECCAK-KMAC-256", nullptr);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    Bytes out(outLen);
    bool ok = md && ctx && EVP_DigestInit_ex(ctx, md, nullptr) == 1 &&
              EVP_DigestUpdate(ctx, pre.data(), pre.size()) == 1 &&
              EVP_DigestFinalXOF(ctx, out.data(), out.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    EXPECT_TRUE(ok) << "OpenSSL KECCAK-KMAC";
    return out;
}

TEST(Sp800185, CShakeMatchesOpenSslKeccakAndEmptyCustomisationIsShake)
{
    const Bytes N = text("Function"), S = text("Customisation");
    // The input lengths sit just below, at and just above each rate, then at two full 168-byte
    // blocks and beyond.
    for (size_t len : {0, 1, 135, 136, 137, 167, 168, 169, 336, 400}) {
        const Bytes x = counting(len);
        for (size_t outLen : {1, 32, 136, 168, 169, 400}) {
            SCOPED_TRACE(std::to_string(len) + " bytes in, " + std::to_string(outLen) + " out");
            Bytes a(outLen), b(outLen);
            ASSERT_EQ(cshake128(ptr(x), bits(x), a.data(), 8 * outLen, N.data(), bits(N), S.data(),
                                bits(S)),
                      0);
            ASSERT_EQ(cshake256(ptr(x), bits(x), b.data(), 8 * outLen, N.data(), bits(N), S.data(),
                                bits(S)),
                      0);
            EXPECT_EQ(toHex(a), toHex(opensslCshake(128, N, S, x, outLen)));
            EXPECT_EQ(toHex(b), toHex(opensslCshake(256, N, S, x, outLen)));

            Bytes plain(outLen), shake(outLen);
            // With N and S both empty there must be no prefix block, and the padding changes to
            // that of SHAKE. Note the units: cshake128 takes its lengths in bits, keccak_shake128
            // in bytes.
            ASSERT_EQ(cshake128(ptr(x), bits(x), plain.data(), 8 * outLen, nullptr, 0, nullptr, 0),
                      0);
            keccak_shake128(shake.data(), outLen, ptr(x), len);
            EXPECT_EQ(toHex(plain), toHex(shake)) << "empty N and S is SHAKE128";
        }
    }
}

// Trailing partial bytes of data join the padding; the reference is the general Keccak hash with
// the cSHAKE suffix over the same prefix and the same bits.
TEST(Sp800185, PartialByteJoinsThePadding)
{
    const Bytes S = text("bits");
    for (uint32_t tail : {1u, 5u, 7u}) {
        const Bytes x = {0xA5, 0x3C, 0x5A};
        // Two whole bytes and a few bits of the third. For a tail of 5 that is 21 bits: A5, 3C and
        // the low five bits of 5A, which are 1A.
        const uint64_t len = 16 + tail;
        Bytes ours(32), ref(32);
        // The third byte goes in with its upper bits still set, so the function must ignore them
        // itself; the reference gets a masked copy.
        ASSERT_EQ(cshake128(x.data(), len, ours.data(), 256, nullptr, 0, S.data(), bits(S)), 0);

        // The prefix by hand: 01 A8 is the rate of 168, 01 00 the empty N, and 01 20 the 32 bits
        // of "bits", followed by the text and zeros up to one block.
        Bytes pre = {0x01, 0xA8, 0x01, 0x00, 0x01, 0x20, 'b', 'i', 't', 's'};
        pre.resize(168, 0);
        Bytes masked = x;
        masked[2] &= static_cast<uint8_t>((1u << tail) - 1);
        Keccak_HashContext h;
        // Rate and capacity are in bits and must fill the state: 1344 + 256 = 1600. The last
        // number before the suffix is the output length.
        ASSERT_EQ(Keccak_HashInitialize(&h, 1344, 256, 256, KECCAK_SUFFIX_CSHAKE), 0);
        ASSERT_EQ(Keccak_HashUpdate(&h, pre.data(), 8 * pre.size()), 0);
        ASSERT_EQ(Keccak_HashUpdate(&h, masked.data(), len), 0);
        ASSERT_EQ(Keccak_HashFinal(&h, ref.data()), 0);
        EXPECT_EQ(toHex(ours), toHex(ref)) << tail << " pending bits";
    }
}

TEST(Sp800185, Refusals)
{
    cshake_context c;
    const uint8_t buf[64] = {0};
    uint8_t out[64];
    // N has to be whole bytes, while S may end within a byte, as the next call shows.
    EXPECT_EQ(cshake128_init(&c, 256, buf, 12, nullptr, 0), 1) << "N of 12 bits";
    ASSERT_EQ(cshake128_init(&c, 256, nullptr, 0, buf, 12), 0) << "S of 12 bits is accepted";

    // One context now goes through its whole life. The refused calls in between must leave its
    // state alone, since the calls after them are expected to succeed.
    ASSERT_EQ(cshake128_init(&c, 0, nullptr, 0, buf, 8), 0);
    EXPECT_EQ(cshake128_squeeze(&c, out, 8), 1) << "squeeze while absorbing";
    // Five bits leave an open byte. This is allowed for the last piece of input, so a further
    // update is refused but final still works.
    ASSERT_EQ(cshake128_update(&c, buf, 5), 0);
    EXPECT_EQ(cshake128_update(&c, buf, 8), 1) << "update after a partial byte";
    ASSERT_EQ(cshake128_final(&c, out), 0);
    EXPECT_EQ(cshake128_final(&c, out), 1);
    EXPECT_EQ(cshake128_update(&c, buf, 8), 1) << "update while squeezing";
    // Filling with ones first tells the three cases apart: of 12 bits, eight fill the first byte,
    // four go to the low half of the second with its upper half cleared, and the third byte keeps
    // its 0xFF.
    std::memset(out, 0xFF, sizeof(out));
    ASSERT_EQ(cshake128_squeeze(&c, out, 12), 0);
    EXPECT_EQ(out[1] & 0xF0, 0) << "only the low 4 bits of the second byte are kept";
    EXPECT_EQ(out[2], 0xFF) << "nothing past ceil(12 / 8) bytes";
    EXPECT_EQ(cshake128_squeeze(&c, out, 8), 1) << "a partial byte finishes the instance";

    ASSERT_EQ(cshake128_init(&c, 256, nullptr, 0, buf, 8), 0);
    ASSERT_EQ(cshake128_final(&c, out), 0);
    EXPECT_EQ(cshake128_squeeze(&c, out, 8), 1) << "fixed length: finished after final";
    // The one-shot form refuses an empty output, whereas a length of 0 at init is accepted and
    // means the XOF form.
    EXPECT_EQ(cshake128(buf, 8, out, 0, nullptr, 0, nullptr, 0), 1);

    kmac_context k;
    EXPECT_EQ(kmac128(buf, 256, buf, 8, out, 0, nullptr, 0), 1) << "KMAC of length 0";
    ASSERT_EQ(kmac128_init(&k, buf, 256, 256, nullptr, 0), 0);
    // Unlike cSHAKE, KMAC takes data in whole bytes only, even for the last piece.
    EXPECT_EQ(kmac128_update(&k, buf, 7), 1) << "KMAC update of 7 bits";

    tuple_hash_context t;
    ASSERT_EQ(tuple_hash128_init(&t, 256, nullptr, 0), 0);
    // The second element has 9 bits, so an update with both is refused. The one-shot call below
    // passes just the first, valid one, and is refused for its output length of 0.
    const tuple_element bad[] = {{buf, 8}, {buf, 9}};
    EXPECT_EQ(tuple_hash128_update(&t, bad, 2), 1);
    EXPECT_EQ(tuple_hash128(bad, 1, out, 0, nullptr, 0), 1);

    parallel_hash_context p;
    // Being a multiple of 8 isn't enough for a block size: 24 and 9000 are refused, while the
    // powers of two 8 and 8192 pass.
    for (uint64_t B : {0, 4, 12, 24, 9000}) {
        EXPECT_EQ(parallel_hash128_init(&p, B, 256, nullptr, 0), 1) << "B " << B;
    }
    for (uint64_t B : {8, 8192}) {
        EXPECT_EQ(parallel_hash128_init(&p, B, 256, nullptr, 0), 0) << "B " << B;
    }
    // The context still holds the last successful init, with a block size of 8192, so it is the 12
    // bits that are refused.
    EXPECT_EQ(parallel_hash128_update(&p, buf, 12), 1) << "a partial byte";
}

TEST(Sp800185, XofFormsDifferFromFixedLengthAndContinueAcrossSqueezes)
{
    const Bytes key = counting(32), data = counting(50);
    Bytes fixed(64), xofOnce(64), xofPieces(64);
    // The fixed form hashes its output length of 512 bits and the XOF form hashes 0 in its place,
    // so the two outputs differ from the start and neither is a prefix of the other.
    ASSERT_EQ(kmac128(key.data(), 256, data.data(), bits(data), fixed.data(), 512, nullptr, 0), 0);
    kmac_context k;
    ASSERT_EQ(kmac128_init(&k, key.data(), 256, 0, nullptr, 0), 0);
    ASSERT_EQ(kmac128_update(&k, data.data(), bits(data)), 0);
    // The XOF form writes nothing in final, so null is allowed as the output.
    ASSERT_EQ(kmac128_final(&k, nullptr), 0);
    ASSERT_EQ(kmac128_squeeze(&k, xofOnce.data(), 512), 0);
    EXPECT_NE(toHex(fixed), toHex(xofOnce)) << "right_encode(0) makes the XOF differ";

    ASSERT_EQ(kmac128_init(&k, key.data(), 256, 0, nullptr, 0), 0);
    ASSERT_EQ(kmac128_update(&k, data.data(), bits(data)), 0);
    ASSERT_EQ(kmac128_final(&k, nullptr), 0);
    // The pieces are 8, 32 and 24 bytes long and start where the one before ended: 0, 8 and 40, up
    // to 64. Squeezing must carry on within a block and not restart at its beginning.
    for (size_t off : {0, 8, 40}) {
        ASSERT_EQ(kmac128_squeeze(&k, xofPieces.data() + off,
                                  8 * ((off == 0   ? 8
                                        : off == 8 ? 32
                                                   : 24))),
                  0);
    }
    EXPECT_EQ(toHex(xofPieces), toHex(xofOnce));
}

TEST(Sp800185, ParallelHashSplitsAndEmptyInput)
{
    const uint64_t B = 16;
    // 49 bytes make three full blocks of 16 and a last block of one byte. This short block has to
    // be hashed in final, after the bytewise feeding has gone through the buffering of the first
    // three.
    const Bytes data = counting(3 * B + 1);
    Bytes whole(32), bytewise(32);
    ASSERT_EQ(parallel_hash128(data.data(), bits(data), B, whole.data(), 256, nullptr, 0), 0);
    parallel_hash_context p;
    ASSERT_EQ(parallel_hash128_init(&p, B, 256, nullptr, 0), 0);
    for (uint8_t byte : data) {
        ASSERT_EQ(parallel_hash128_update(&p, &byte, 8), 0);
    }
    ASSERT_EQ(parallel_hash128_final(&p, bytewise.data()), 0);
    EXPECT_EQ(toHex(bytewise), toHex(whole));

    // The empty input is right_encode(0) (00 01) for n after the set-up block; the reference is
    // the general Keccak hash over the same bytes with the cSHAKE suffix.
    Bytes empty(32), ref(32);
    ASSERT_EQ(parallel_hash128(nullptr, 0, B, empty.data(), 256, nullptr, 0), 0);
    // The set-up block: 01 A8 is the rate of 168, 01 60 the 96 bits of the 12-letter name, and the
    // closing 01 00 the empty S. These 18 bytes are then padded to 168.
    Bytes pre = {0x01, 0xA8, 0x01, 0x60, 'P', 'a', 'r', 'a',  'l',
                 'l',  'e',  'l',  'H',  'a', 's', 'h', 0x01, 0x00};
    pre.resize(168, 0);
    for (uint8_t b : {0x01, 0x10, 0x00, 0x01, 0x01, 0x00, 0x02}) {
        pre.push_back(b); // left_encode(16), right_encode(0), right_encode(256)
    }
    Keccak_HashContext h;
    ASSERT_EQ(Keccak_HashInitialize(&h, 1344, 256, 256, KECCAK_SUFFIX_CSHAKE), 0);
    ASSERT_EQ(Keccak_HashUpdate(&h, pre.data(), bits(pre)), 0);
    ASSERT_EQ(Keccak_HashFinal(&h, ref.data()), 0);
    EXPECT_EQ(toHex(empty), toHex(ref));
}

TEST(Sp800185, Custom16IsCShakeWithTwoByteCustomisation)
{
    const Bytes in = counting(77);
    for (uint16_t c : {0x0102, 0x0000, 0x00FF, 0xFF00, 0xFFFF}) {
        // The customisation is the number with its low byte first: 0x0102 becomes 02 01. Even
        // 0x0000 counts as two bytes and not as an empty string, so it gives cSHAKE and not SHAKE.
        const Bytes S = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
        for (size_t len : {1, 32, 135, 136, 137, 167, 168, 169, 336, 340}) {
            SCOPED_TRACE("c " + std::to_string(c) + " length " + std::to_string(len));
            Bytes a(len), b(len), ra(len), rb(len);
            cshake128_custom16(a.data(), len, c, in.data(), in.size());
            cshake256_custom16(b.data(), len, c, in.data(), in.size());
            // S is 16 bits long here, and the output length is converted to bits; the custom16
            // functions take both of their lengths in bytes.
            ASSERT_EQ(cshake128(in.data(), bits(in), ra.data(), 8 * len, nullptr, 0, S.data(), 16),
                      0);
            ASSERT_EQ(cshake256(in.data(), bits(in), rb.data(), 8 * len, nullptr, 0, S.data(), 16),
                      0);
            EXPECT_EQ(toHex(a), toHex(ra));
            EXPECT_EQ(toHex(b), toHex(rb));
            EXPECT_EQ(toHex(a), toHex(opensslCshake(128, Bytes(), S, in, len)));
            EXPECT_EQ(toHex(b), toHex(opensslCshake(256, Bytes(), S, in, len)));
        }
    }

    // The absorb and block-squeeze pair continues the same output stream block after block.
    const uint16_t c = 0x1234;
    const Bytes S = {0x34, 0x12};
    // The caller holds the state of 25 lanes of 64 bits (1600 bits), and the calls pass it on from
    // absorb to squeeze. There is one array per variant because their rates differ.
    uint64_t lanes128[25] = {0}, lanes256[25] = {0};
    Bytes a(3 * 168), b(3 * 136);
    cshake128_custom16_absorb(lanes128, c, in.data(), in.size());
    cshake256_custom16_absorb(lanes256, c, in.data(), in.size());
    // The three blocks are drawn as 1 + 2 here and as 2 + 1 for the 256 variant. The second call
    // must write right after the first, at 168 and at 2 * 136, and continue from the state the
    // first one left.
    cshake128_custom16_squeeze_blocks(a.data(), 1, lanes128);
    cshake128_custom16_squeeze_blocks(a.data() + 168, 2, lanes128);
    cshake256_custom16_squeeze_blocks(b.data(), 2, lanes256);
    cshake256_custom16_squeeze_blocks(b.data() + 2 * 136, 1, lanes256);
    EXPECT_EQ(toHex(a), toHex(opensslCshake(128, Bytes(), S, in, a.size())));
    EXPECT_EQ(toHex(b), toHex(opensslCshake(256, Bytes(), S, in, b.size())));
}

TEST(Sp800185, Encodings)
{
    struct Row {
        uint64_t value;
        const char *left;
        const char *right;
    };
    // left_encode puts the count of value bytes first and right_encode puts it last; the value
    // itself is big-endian in both. 256 needs two bytes, so it becomes 02 01 00 and 01 00 02, and
    // 0 still takes one.
    const Row rows[] = {
        {0, "0100", "0001"},
        {168, "01a8", "a801"},
        {256, "020100", "010002"},
        {UINT64_MAX, "08ffffffffffffffff", "ffffffffffffffff08"},
    };
    for (const Row &r : rows) {
        // Nine bytes are the longest encoding: eight for a full 64-bit value and one for the
        // count. Both functions return the length they wrote.
        uint8_t buf[9];
        size_t n = left_encode(buf, r.value);
        EXPECT_EQ(toHex(buf, n), r.left);
        n = right_encode(buf, r.value);
        EXPECT_EQ(toHex(buf, n), r.right);
    }
}

} // namespace
