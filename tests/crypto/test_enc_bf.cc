// BF_CBC and BF_OFB checked against OpenSSL's Blowfish with the full 72-byte key, the IV fixed
// through the random seam.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "xoq_enc_bf.h"
#include "xoq_enc_key.h"

using enc_test::FixedRandom;
using enc_test::GuardedBuffer;
using enc_test::hex;
using enc_test::KeyPtr;

namespace {

// All fields but the name are hex: the two inputs of the derivation and the 72 bytes it must give.
struct DerivationCase {
    const char *name, *kex, *seed, *material;
};

// The 72 key bytes are the SHA3-256 sponge over kex || seed squeezed to 72 bytes. Values from a
// FIPS 202 sponge in Python checked against hashlib (its first 32 bytes equal
// hashlib.sha3_256(kex + seed), and with suffix 0x1F it reproduces hashlib.shake_256):
//   sponge(kex + seed, rate=136, suffix=0x06, outlen=72).hex()
const DerivationCase kDerivations[] = {
    {"32 zero bytes, no seed", "0000000000000000000000000000000000000000000000000000000000000000",
     "",
     "9e6291970cb44dd94008c79bcaf9d86f18b4b49ba5b2a04781db7199ed3b9e4ef19fe6fc70a9bd77149418bd94"
     "bae8b41b56bebcfa72d7d797d26048922eb930cb6b0f52bbc0c4ed"},
    {"session secret and seed", "000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0",
     "73657373696f6e2d73656564",
     "045b32a0249b3ae0efe5a1b3f14fa8ed853bff03732de53bb3ae3227d01fd58d856fbb8a9000a2ad74d66d5db7"
     "1e158bf10d7dd6bca456ceebafcf88cc41d2bf072f96cbeb9b31bf"},
    {"stream key text, no seed", "6e6f6465206b657920746578742030313233343536373839", "",
     "e61a2435a032eae7a03aaa462dd8ca93a6dde21fdfda540ee1bca9f4a43da3b170279f27ad18b06c46e96ba6bd"
     "510cc0bca24fe74fa180d42a81b7fd28538143c4da008c31e7aacd"},
};

// An empty seed is passed as a null pointer with size 0, so the cases without a seed also cover
// the null argument. The returned KeyPtr owns the key.
KeyPtr makeKey(int type, const std::vector<uint8_t> &kex, const std::vector<uint8_t> &seed)
{
    return KeyPtr(xoq_enc_key_new_generate(type, kex.data(), kex.size(),
                                           seed.empty() ? nullptr : seed.data(), seed.size(), 32));
}

// Expands the expected key bytes with OpenSSL alone, which gives the tests a schedule that owes
// nothing to the key code under test.
BF_KEY opensslSchedule(const std::vector<uint8_t> &material)
{
    BF_KEY ks;
    BF_set_key(&ks, static_cast<int>(material.size()), material.data());
    return ks;
}

TEST(BlowfishKey, ScheduleIsOpensslsOverTheDerived72Bytes)
{
    for (const auto &c : kDerivations) {
        SCOPED_TRACE(c.name);
        for (int type : {XOQ_ENC_KEY_TYPE_BF_CBC, XOQ_ENC_KEY_TYPE_BF_OFB}) {
            KeyPtr key = makeKey(type, hex(c.kex), hex(c.seed));
            // The private part must be a BF_KEY in OpenSSL's own layout. The memcmp below depends
            // on that, and so does the cast of priv in the CBC routine test.
            ASSERT_EQ(key->priv_size, sizeof(BF_KEY));
            EXPECT_EQ(key->pub, nullptr);
            EXPECT_EQ(key->inheritor, nullptr);
            EXPECT_NE(key->last_used, 0);
            BF_KEY expected = opensslSchedule(hex(c.material));
            EXPECT_EQ(std::memcmp(key->priv, &expected, sizeof(expected)), 0);
        }
    }
}

// Eight bytes, one Blowfish block. FixedRandom hands them out as the IV, which makes a ciphertext
// repeatable.
const std::vector<uint8_t> kIv = hex("f0e1d2c3b4a59687");

// 31 is odd, so the values repeat only after 256 bytes; blocks that are swapped or written twice
// within that span change the result.
std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> p(n);
    for (size_t i = 0; i < n; i++) {
        p[i] = static_cast<uint8_t>(i * 31 + 7);
    }
    return p;
}

// The plaintext with its trailer, as the format describes it: the tail, the length as four
// little-endian bytes, n bytes 0x10 and n, to a multiple of 8.
std::vector<uint8_t> withTrailer(const std::vector<uint8_t> &p)
{
    std::vector<uint8_t> out = p;
    // n fills r + 4 length bytes + n + 1 count byte up to whole blocks. For 5 bytes, r = 5 and n =
    // 8 - 10 % 8 = 6, so 5 + 4 + 6 + 1 = 16. For 3 bytes, 8 - 8 % 8 is 8, which the outer % 8
    // turns into 0: 3 + 4 + 0 + 1 = 8 needs no padding.
    size_t r = p.size() % 8, n = (8 - (r + 5) % 8) % 8;
    uint32_t len = static_cast<uint32_t>(p.size());
    for (int i = 0; i < 4; i++) {
        out.push_back(static_cast<uint8_t>(len >> (8 * i)));
    }
    out.insert(out.end(), n, 0x10);
    out.push_back(static_cast<uint8_t>(n));
    return out;
}

// The input has to be whole blocks, since the output is sized like it and OpenSSL would round a
// partial block up. No trailer is added or removed here; callers add it with withTrailer().
std::vector<uint8_t> opensslCbc(const BF_KEY &ks, const std::vector<uint8_t> &iv,
                                const std::vector<uint8_t> &in, int enc)
{
    std::vector<uint8_t> out(in.size());
    // BF_cbc_encrypt overwrites the IV it is given with the last ciphertext block, so it works on
    // a copy and the caller's IV can be used again.
    std::vector<uint8_t> chain = iv;
    BF_cbc_encrypt(in.data(), out.data(), static_cast<long>(in.size()), &ks, chain.data(), enc);
    return out;
}

class BlowfishCbc : public ::testing::Test {
  protected:
    // Members are initialized in the order they are declared, so m_c has to stay ahead of m_key
    // and m_ks, which read it. Both must come from the same derivation case, or OpenSSL and the
    // key would disagree everywhere.
    const DerivationCase &m_c = kDerivations[1];
    KeyPtr m_key = makeKey(XOQ_ENC_KEY_TYPE_BF_CBC, hex(m_c.kex), hex(m_c.seed));
    BF_KEY m_ks = opensslSchedule(hex(m_c.material));

    // Encrypts under kIv through the buffer call, into an output of exactly the size
    // xoq_enc_bf_cbc_enc_out_size states. The result is the IV followed by the encrypted blocks,
    // the same for the same plaintext.
    std::vector<uint8_t> encrypt(const std::vector<uint8_t> &p)
    {
        FixedRandom iv(kIv);
        std::vector<uint8_t> out(xoq_enc_bf_cbc_enc_out_size(p.size()));
        EXPECT_EQ(m_key->enc_na(m_key.get(), p.data(), p.size(), out.data(), out.size()),
                  out.size());
        return out;
    }
};

// Decryption runs whole groups of blocks at once and the blocks after the last group one by
// one, so every length up to a few groups past the first is one of the cases.
std::vector<size_t> cbcLengths()
{
    // 328 entries count from 0 to 327, so each block count up to 40 meets all eight remainders;
    // 1000 and 1500 add longer runs.
    std::vector<size_t> lengths(40 * 8 + 8);
    std::iota(lengths.begin(), lengths.end(), size_t{0});
    lengths.insert(lengths.end(), {1000, 1500});
    return lengths;
}

TEST_F(BlowfishCbc, EncryptsAsOpensslCbcOverPlaintextAndTrailer)
{
    for (size_t len : cbcLengths()) {
        SCOPED_TRACE(len);
        const auto p = pattern(len);
        const auto ct = encrypt(p);
        // 8 bytes of IV, then the plaintext and at least 5 trailer bytes rounded up to blocks. 3
        // bytes give (15 / 8 + 1) * 8 = 16, and 4 bytes already need another block: (16 / 8 + 1) *
        // 8 = 24.
        ASSERT_EQ(ct.size(), ((len + 12) / 8 + 1) * 8);
        std::vector<uint8_t> expected = kIv;
        const auto body = opensslCbc(m_ks, kIv, withTrailer(p), BF_ENCRYPT);
        expected.insert(expected.end(), body.begin(), body.end());
        EXPECT_EQ(ct, expected);

        // Room for the whole body without the IV, trailer included, although only len bytes are
        // reported back. The guards catch a group of blocks written past the body.
        GuardedBuffer out(ct.size() - 8);
        EXPECT_EQ(m_key->dec_na(m_key.get(), ct.data(), ct.size(), out.data(), out.capacity()),
                  len);
        EXPECT_EQ(out.bytes(len), p);
        EXPECT_TRUE(out.guardsIntact());
    }
}

// The generator is seeded by the caller, so the same arguments give the same bytes on each run and
// a failure can be repeated.
std::vector<uint8_t> noise(size_t n, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<uint8_t> out(n);
    for (uint8_t &b : out) {
        b = static_cast<uint8_t>(gen());
    }
    return out;
}

// Holds what one call left behind: the output bytes and the chaining value after the last block.
struct Placed {
    std::vector<uint8_t> out, chain;
};

// blowfish_cbc_crypt over in, placed offset bytes into a buffer of its own, into outSize bytes at
// the same offset of another buffer or (inPlace) over in itself. The buffers end where the data
// does, so a read or write past either end is the sanitizer's to see.
Placed cbcAt(const BF_KEY *ks, const std::vector<uint8_t> &in, size_t outSize, size_t offset,
             bool inPlace, int enc)
{
    // Encryption appends the trailer, so in place the buffer must hold the larger output as well
    // as the input; 3 bytes in, for example, become 8 out.
    std::vector<uint8_t> src(offset + (inPlace ? std::max(in.size(), outSize) : in.size()));
    std::vector<uint8_t> dst(inPlace ? 0 : offset + outSize);
    std::copy(in.begin(), in.end(), src.begin() + static_cast<long>(offset));
    uint8_t *to = (inPlace ? src.data() : dst.data()) + offset;
    // The chain starts as the IV and is updated by the call, so after it r.chain can be compared
    // with the last ciphertext block.
    Placed r{{}, kIv};
    blowfish_cbc_crypt(src.data() + offset, to, static_cast<int32_t>(in.size()), ks, r.chain.data(),
                       enc);
    r.out.assign(to, to + outSize);
    return r;
}

// The chaining value the routine leaves is the last ciphertext block, the IV when there is none.
std::vector<uint8_t> lastBlock(const std::vector<uint8_t> &ct)
{
    return ct.empty() ? kIv : std::vector<uint8_t>(ct.end() - 8, ct.end());
}

TEST_F(BlowfishCbc, CbcRoutineAtOddOffsetsAndInPlaceMatchesOpenssl)
{
    const auto *ks = static_cast<const BF_KEY *>(m_key->priv);
    for (size_t blocks = 0; blocks <= 40; blocks++) {
        // Random bytes serve as ciphertext here, because the routine decrypts plain blocks without
        // looking at a trailer; checking the trailer is left to the key's calls.
        const auto ct = noise(8 * blocks, static_cast<uint32_t>(blocks));
        // The extra blocks % 8 bytes step through all the remainders. 13 blocks give 104 + 5 = 109
        // bytes, which the routine itself completes with an 11-byte trailer to 120.
        const auto p = pattern(8 * blocks + blocks % 8);
        const auto sealed = opensslCbc(m_ks, kIv, withTrailer(p), BF_ENCRYPT);
        // None of these offsets is a multiple of 4 or 8, so the blocks never start on a word
        // boundary. In place, a decryptor must also keep each ciphertext block until the next one
        // has been chained with it, as the output overwrites it.
        for (size_t offset : {1, 3, 6}) {
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(testing::Message() << blocks << " blocks at offset " << offset
                                                << (inPlace ? " in place" : ""));
                const Placed opened = cbcAt(ks, ct, ct.size(), offset, inPlace, 0);
                ASSERT_EQ(opened.out, opensslCbc(m_ks, kIv, ct, BF_DECRYPT));
                ASSERT_EQ(opened.chain, lastBlock(ct));
                const Placed closed = cbcAt(ks, p, sealed.size(), offset, inPlace, 1);
                ASSERT_EQ(closed.out, sealed);
                ASSERT_EQ(closed.chain, lastBlock(sealed));
            }
        }
    }
}

// A batch runs several messages' chains side by side, a lane taking the next message when its
// own ends: batches of every count around the lanes and the slices, with lengths that end the
// chains at different blocks, each message against OpenSSL under the IV it was given.
TEST_F(BlowfishCbc, BatchEncryptsEachMessageAsOpensslDoes)
{
    for (size_t count : {1, 2, 3, 4, 5, 7, 8, 9, 31, 32, 33, 70}) {
        for (bool equal : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << count << (equal ? " equal" : " mixed") << " messages");
            std::vector<std::vector<uint8_t>> plain;
            std::vector<GuardedBuffer> outs;
            std::vector<xoq_enc_job_t> jobs;
            for (size_t i = 0; i < count; i++) {
                // Mixed lengths run from 0 to 1500: a batch of 3 gets 39, 250 and 461 bytes. With
                // equal lengths all the chains end at the same block instead.
                const size_t len = equal ? 1400 : (i * 211 + count * 13) % 1501;
                plain.push_back(noise(len, static_cast<uint32_t>(count * 1000 + i)));
                // One or two spare bytes in some outputs show that written reports the ciphertext
                // size and not the capacity.
                outs.emplace_back(xoq_enc_bf_cbc_enc_out_size(len) + i % 3);
            }
            // The jobs hold raw pointers into plain and outs, so they are built only when both
            // vectors have stopped growing.
            for (size_t i = 0; i < count; i++) {
                jobs.push_back(
                    {plain[i].data(), plain[i].size(), outs[i].data(), outs[i].capacity(), 0});
            }
            ASSERT_EQ(xoq_enc_bf_cbc_encrypt_batch(m_key.get(), jobs.data(), count), 0);
            std::set<std::vector<uint8_t>> ivs;
            for (size_t i = 0; i < count; i++) {
                SCOPED_TRACE(i);
                ASSERT_EQ(jobs[i].written, xoq_enc_bf_cbc_enc_out_size(plain[i].size()));
                // No fixed IV is set here. Each message's IV is read back from the head of its own
                // output and given to OpenSSL, and the set afterwards shows that no two messages
                // shared one.
                const std::vector<uint8_t> iv = outs[i].bytes(8);
                ivs.insert(iv);
                std::vector<uint8_t> expected = iv;
                const auto body = opensslCbc(m_ks, iv, withTrailer(plain[i]), BF_ENCRYPT);
                expected.insert(expected.end(), body.begin(), body.end());
                ASSERT_EQ(outs[i].bytes(jobs[i].written), expected);
                ASSERT_TRUE(outs[i].guardsIntact());
            }
            EXPECT_EQ(ivs.size(), count);
        }
    }
}

// A message the single call would refuse is refused alone, its output untouched.
TEST_F(BlowfishCbc, BatchRefusesOnlyTheMessagesTheSingleCallRefuses)
{
    const auto p = pattern(100);
    // One byte short of the ciphertext, the closest a capacity can come and still be refused.
    GuardedBuffer small(xoq_enc_bf_cbc_enc_out_size(p.size()) - 1);
    std::vector<GuardedBuffer> good;
    for (int i = 0; i < 6; i++) {
        good.emplace_back(xoq_enc_bf_cbc_enc_out_size(p.size()));
    }
    std::vector<xoq_enc_job_t> jobs;
    for (int i = 0; i < 6; i++) {
        jobs.push_back({p.data(), p.size(), good[i].data(), good[i].capacity(), 0});
    }
    // The order becomes two good jobs, the small output, two good, the null input with a length of
    // 5, two good. The second position counts the job just inserted. Refused jobs in the middle
    // would show if they ended or shifted the work on later ones.
    jobs.insert(jobs.begin() + 2, {p.data(), p.size(), small.data(), small.capacity(), 0});
    jobs.insert(jobs.begin() + 5, {nullptr, 5, small.data(), small.capacity(), 0});
    {
        FixedRandom iv(kIv);
        // The batch reports -1 as soon as one message is refused, yet the others are still
        // encrypted, so a caller has to look at written in each job.
        EXPECT_EQ(xoq_enc_bf_cbc_encrypt_batch(m_key.get(), jobs.data(), jobs.size()), -1);
    }
    EXPECT_TRUE(small.untouched());
    // The accepted messages share a plaintext and the fixed IV, so one ciphertext from the single
    // call serves for all six.
    const auto expected = encrypt(p);
    size_t done = 0;
    for (const xoq_enc_job_t &job : jobs) {
        // Both refused jobs point at the small buffer, which tells them apart from the good ones.
        if (job.out == small.data()) {
            EXPECT_EQ(job.written, 0u);
            continue;
        }
        ASSERT_EQ(job.written, expected.size());
        EXPECT_EQ(std::memcmp(job.out, expected.data(), expected.size()), 0);
        done++;
    }
    EXPECT_EQ(done, 6u);

    // The first two jobs are good ones, so only the failing random source can cause the refusal.
    // Their written fields still hold the sizes from the batch before, and jobs[0] must go back to
    // 0.
    FixedRandom broken({}, true);
    EXPECT_EQ(xoq_enc_bf_cbc_encrypt_batch(m_key.get(), jobs.data(), 2), -1);
    EXPECT_EQ(jobs[0].written, 0u);
    // A key that is only created, not generated, has no key schedule, and the batch has to refuse
    // it.
    KeyPtr unset(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_BF_CBC));
    EXPECT_EQ(xoq_enc_bf_cbc_encrypt_batch(unset.get(), jobs.data(), 2), -1);
    EXPECT_TRUE(small.untouched());
}

struct TrailerCase {
    std::string plain, body; // body: the decrypted bytes after the IV
};

// The worked examples of the format.
const TrailerCase kTrailers[] = {
    {"0102030405", "0102030405"
                   "05000000"
                   "101010101010"
                   "06"},
    {"0102030405060708", "0102030405060708"
                         "08000000"
                         "101010"
                         "03"},
    {"010203", "010203"
               "03000000"
               "00"},
};

TEST_F(BlowfishCbc, TrailerMatchesTheWorkedExamples)
{
    for (const auto &t : kTrailers) {
        SCOPED_TRACE(t.plain);
        const auto ct = encrypt(hex(t.plain));
        // The decryption is OpenSSL's, with the IV taken from the first 8 bytes, so the trailer is
        // seen as it stands in the ciphertext and not as dec_na would strip it.
        const std::vector<uint8_t> body(ct.begin() + 8, ct.end());
        EXPECT_EQ(
            opensslCbc(m_ks, std::vector<uint8_t>(ct.begin(), ct.begin() + 8), body, BF_DECRYPT),
            hex(t.body));
    }
}

TEST_F(BlowfishCbc, AllocatingCallsAgreeWithTheBufferCalls)
{
    const auto p = pattern(37);
    void *ct = nullptr;
    size_t ct_size;
    {
        FixedRandom iv(kIv);
        ct_size = m_key->enc(m_key.get(), p.data(), p.size(), &ct);
    }
    ASSERT_NE(ct, nullptr);
    // The allocating calls hand over a buffer that the caller must free. The owner does so even
    // when a later ASSERT leaves the test early.
    std::unique_ptr<void, decltype(&free)> ct_owner(ct, free);
    const auto *bytes = static_cast<const uint8_t *>(ct);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + ct_size), encrypt(p));

    void *pt = nullptr;
    ASSERT_EQ(m_key->dec(m_key.get(), ct, ct_size, &pt), p.size());
    std::unique_ptr<void, decltype(&free)> pt_owner(pt, free);
    EXPECT_EQ(std::memcmp(pt, p.data(), p.size()), 0);
}

struct ForgedTrailer {
    const char *what;
    std::string body; // plaintext body, encrypted with OpenSSL under the key
    size_t expected;  // 0: refused
};

// The last byte is the count n and the length stands in the four bytes before the padding. Each
// body has 16 bytes: a count of 12 would need 12 + 5 = 17, so it is refused. With n = 3 there is
// room for 16 - 8 = 8 plaintext bytes, so a length of 9 is refused and 8 is accepted.
const ForgedTrailer kForged[] = {
    {"count byte 0xFF",
     "0000000000000000"
     "00000000000000ff",
     0},
    {"count larger than the body",
     "0000000000000000"
     "000000000000000c",
     0},
    {"stated length 0xFFFFFFFF",
     "0000000000000000"
     "ffffffff10101003",
     0},
    {"stated length one past the body",
     "0000000000000000"
     "09000000"
     "10101003",
     0},
    {"stated length exactly the body",
     "4142434445464748"
     "08000000"
     "10101003",
     8},
};

TEST_F(BlowfishCbc, ForgedTrailersAreRefusedWithoutOverrun)
{
    for (const auto &f : kForged) {
        SCOPED_TRACE(f.what);
        std::vector<uint8_t> ct = kIv;
        const auto body = opensslCbc(m_ks, kIv, hex(f.body), BF_ENCRYPT);
        ct.insert(ct.end(), body.begin(), body.end());
        // As large as the body, so a refusal can't be put down to a short output; it has to come
        // from the trailer.
        GuardedBuffer out(body.size());
        EXPECT_EQ(m_key->dec_na(m_key.get(), ct.data(), ct.size(), out.data(), out.capacity()),
                  f.expected);
        EXPECT_TRUE(out.guardsIntact());
        void *heap = nullptr;
        EXPECT_EQ(m_key->dec(m_key.get(), ct.data(), ct.size(), &heap), f.expected);
        // heap starts as null, which free accepts, so one call serves both the refused and the
        // accepted cases.
        free(heap);
    }
}

TEST_F(BlowfishCbc, SizesOutsideTheFormatAreRefusedBeforeReading)
{
    uint8_t in[32] = {};
    GuardedBuffer out(64);
    // A size that does not fit the 32-bit cipher routines is refused even with room for it.
    const size_t huge = (size_t{1} << 31) + 8;
    for (size_t size : {size_t{0}, size_t{8}, size_t{15}, size_t{17}, huge}) {
        SCOPED_TRACE(size);
        // in really has 32 bytes, so the huge size must be refused before anything is read. Its
        // capacity is SIZE_MAX so that the output size is not the reason.
        size_t capacity = size == huge ? SIZE_MAX : out.capacity();
        EXPECT_EQ(m_key->dec_na(m_key.get(), in, size, out.data(), capacity), 0u);
        void *heap = nullptr;
        EXPECT_EQ(m_key->dec(m_key.get(), in, size, &heap), 0u);
        EXPECT_EQ(heap, nullptr);
    }
    EXPECT_TRUE(out.untouched());
}

TEST_F(BlowfishCbc, FreshIvForEveryMessage)
{
    const auto p = pattern(16);
    std::vector<uint8_t> a(32), b(32);
    // 8 bytes of IV, 16 of plaintext and a trailer of 4 + 3 + 1 = 8 make 32. No FixedRandom is in
    // place, so the IVs come from the real random source.
    ASSERT_EQ(m_key->enc_na(m_key.get(), p.data(), p.size(), a.data(), a.size()), 32u);
    ASSERT_EQ(m_key->enc_na(m_key.get(), p.data(), p.size(), b.data(), b.size()), 32u);
    EXPECT_NE(std::vector<uint8_t>(a.begin(), a.begin() + 8),
              std::vector<uint8_t>(b.begin(), b.begin() + 8));
    EXPECT_NE(a, b);
}

struct SizeCase {
    size_t n, enc, dec;
};

TEST(BlowfishSizes, OutputSizes)
{
    const SizeCase cbc[] = {{0, 16, 0},  {3, 16, 0},  {4, 24, 0},  {11, 24, 0},
                            {12, 32, 0}, {16, 32, 0}, {17, 32, 9}, {24, 40, 16}};
    for (const auto &s : cbc) {
        EXPECT_EQ(xoq_enc_bf_cbc_enc_out_size(s.n), s.enc) << s.n;
        EXPECT_EQ(xoq_enc_bf_cbc_dec_out_size(s.n), s.dec) << s.n;
    }
    // OFB has no trailer: the ciphertext is the plaintext length plus the 8 bytes of IV, and an
    // input of 8 bytes or fewer leaves no plaintext.
    const SizeCase ofb[] = {{0, 8, 0}, {8, 16, 0}, {9, 17, 1}, {100, 108, 92}};
    for (const auto &s : ofb) {
        EXPECT_EQ(xoq_enc_bf_ofb_enc_out_size(s.n), s.enc) << s.n;
        EXPECT_EQ(xoq_enc_bf_ofb_dec_out_size(s.n), s.dec) << s.n;
    }
    // The generic size calls must choose the CBC sizes by key type, without any key material: 5
    // bytes and their trailer make 16, plus the IV 24.
    xoq_enc_key_t *key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_BF_CBC);
    EXPECT_EQ(xoq_enc_key_get_enc_size(key, 5), 24u);
    EXPECT_EQ(xoq_enc_key_get_dec_size(key, 24), 16u);
    xoq_enc_key_delete(key);
}

// Near the size limit every plaintext the encryptors take must give a ciphertext the decryptors
// take. A key without a schedule stops every call right behind its size checks, so no 2 GiB
// buffer is touched (the sizes stated are lies the calls never act on); that the size checks
// were passed shows as the missing-schedule message.
TEST(BlowfishSizes, EncryptorsNeverOutgrowTheDecryptors)
{
    struct Mode {
        int type;
        size_t (*enc_out_size)(size_t);
    };
    const Mode modes[] = {{XOQ_ENC_KEY_TYPE_BF_CBC, xoq_enc_bf_cbc_enc_out_size},
                          {XOQ_ENC_KEY_TYPE_BF_OFB, xoq_enc_bf_ofb_enc_out_size}};
    uint8_t in[16] = {}, out[16];
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.type);
        KeyPtr key(xoq_enc_key_new(m.type));
        xoq_test::CLogCapture log;
        // Compares the message count before and after the call, because the log keeps the messages
        // of all earlier calls.
        auto sizeAccepted = [&](const std::function<void()> &call) {
            const size_t before = log.count("blowfish key has no key schedule");
            call();
            return log.count("blowfish key has no key schedule") > before;
        };
        size_t accepted = 0;
        // The counter is a size_t, so stepping past INT32_MAX ends the loop instead of
        // overflowing.
        for (size_t n = size_t{INT32_MAX} - 64; n <= size_t{INT32_MAX}; ++n) {
            void *heap = nullptr;
            const bool fast =
                sizeAccepted([&] { (void)key->enc_na(key.get(), in, n, out, SIZE_MAX); });
            const bool alloc = sizeAccepted([&] { (void)key->enc(key.get(), in, n, &heap); });
            // The buffer call and the allocating call must draw the limit at the same length.
            EXPECT_EQ(fast, alloc) << n;
            if (!fast) {
                continue;
            }
            ++accepted;
            const size_t ct = m.enc_out_size(n);
            EXPECT_TRUE(sizeAccepted([&] { (void)key->dec_na(key.get(), in, ct, out, SIZE_MAX); }))
                << n;
            EXPECT_TRUE(sizeAccepted([&] { (void)key->dec(key.get(), in, ct, &heap); })) << n;
        }
        // If every length were refused, the decryptor checks above would never run and the test
        // would pass without testing anything.
        EXPECT_GT(accepted, 0u);
    }
}

class BlowfishOfb : public ::testing::Test {
  protected:
    // The case without a seed, where the CBC fixture uses one. As there, m_c has to be declared
    // first because the next two members read it.
    const DerivationCase &m_c = kDerivations[0];
    KeyPtr m_key = makeKey(XOQ_ENC_KEY_TYPE_BF_OFB, hex(m_c.kex), hex(m_c.seed));
    BF_KEY m_ks = opensslSchedule(hex(m_c.material));
};

TEST_F(BlowfishOfb, MatchesOpensslOfbAfterTheIv)
{
    for (size_t len : {1, 7, 8, 9, 64, 1500}) {
        SCOPED_TRACE(len);
        const auto p = pattern(len);
        GuardedBuffer ct(len + 8);
        {
            FixedRandom iv(kIv);
            ASSERT_EQ(m_key->enc_na(m_key.get(), p.data(), len, ct.data(), ct.capacity()), len + 8);
        }
        EXPECT_TRUE(ct.guardsIntact());
        // chain and num are OpenSSL's running state: the current keystream block and the position
        // in it. Starting from the IV and 0 gives the stream of a fresh message.
        std::vector<uint8_t> expected(len), chain = kIv;
        int num = 0;
        BF_ofb64_encrypt(p.data(), expected.data(), static_cast<long>(len), &m_ks, chain.data(),
                         &num);
        EXPECT_EQ(ct.bytes(8), kIv);
        EXPECT_EQ(std::vector<uint8_t>(ct.data() + 8, ct.data() + 8 + len), expected);

        // Exactly len bytes, so for 9 the second block may write only one byte; writing it whole
        // would hit the guard.
        GuardedBuffer out(len);
        EXPECT_EQ(m_key->dec_na(m_key.get(), ct.data(), len + 8, out.data(), len), len);
        EXPECT_EQ(out.bytes(len), p);
        EXPECT_TRUE(out.guardsIntact());
        void *heap = nullptr;
        ASSERT_EQ(m_key->dec(m_key.get(), ct.data(), len + 8, &heap), len);
        EXPECT_EQ(std::memcmp(heap, p.data(), len), 0);
        free(heap);
    }
}

// BF_OFB has no batched form and BF_CBC none for decryption: the key's batch calls run them one
// message after another, each against OpenSSL.
TEST_F(BlowfishOfb, KeyBatchCallsMatchOpenssl)
{
    const size_t lengths[] = {1, 8, 9, 700, 1500};
    std::vector<std::vector<uint8_t>> plain;
    std::vector<GuardedBuffer> outs;
    std::vector<xoq_enc_job_t> jobs;
    for (size_t len : lengths) {
        plain.push_back(noise(len, static_cast<uint32_t>(len)));
        outs.emplace_back(len + 8);
    }
    for (size_t i = 0; i < plain.size(); i++) {
        jobs.push_back({plain[i].data(), plain[i].size(), outs[i].data(), outs[i].capacity(), 0});
    }
    ASSERT_EQ(xoq_enc_key_encrypt_batch(m_key.get(), jobs.data(), jobs.size()), 0);
    for (size_t i = 0; i < plain.size(); i++) {
        SCOPED_TRACE(plain[i].size());
        ASSERT_EQ(jobs[i].written, plain[i].size() + 8);
        // The batch draws its own IVs, so OpenSSL starts from the one at the head of each output.
        std::vector<uint8_t> chain = outs[i].bytes(8), expected(plain[i].size());
        int num = 0;
        BF_ofb64_encrypt(plain[i].data(), expected.data(), static_cast<long>(expected.size()),
                         &m_ks, chain.data(), &num);
        EXPECT_EQ(std::vector<uint8_t>(outs[i].data() + 8, outs[i].data() + jobs[i].written),
                  expected);
    }

    KeyPtr cbc =
        makeKey(XOQ_ENC_KEY_TYPE_BF_CBC, hex(kDerivations[1].kex), hex(kDerivations[1].seed));
    const BF_KEY cbcKs = opensslSchedule(hex(kDerivations[1].material));
    std::vector<std::vector<uint8_t>> sealed;
    std::vector<GuardedBuffer> opened;
    for (size_t i = 0; i < plain.size(); i++) {
        // A different seed for each message gives each its own IV, so a chain carried over from
        // the message before would decrypt the first block wrongly.
        const std::vector<uint8_t> iv = noise(8, static_cast<uint32_t>(i + 100));
        std::vector<uint8_t> ct = iv;
        // The ciphertexts are made with OpenSSL and withTrailer(), so a mistake shared by the
        // library's encryptor and decryptor can't cancel out.
        const auto body = opensslCbc(cbcKs, iv, withTrailer(plain[i]), BF_ENCRYPT);
        ct.insert(ct.end(), body.begin(), body.end());
        sealed.push_back(ct);
        opened.emplace_back(ct.size() - 8);
    }
    jobs.clear();
    for (size_t i = 0; i < plain.size(); i++) {
        jobs.push_back(
            {sealed[i].data(), sealed[i].size(), opened[i].data(), opened[i].capacity(), 0});
    }
    ASSERT_EQ(xoq_enc_key_decrypt_batch(cbc.get(), jobs.data(), jobs.size()), 0);
    for (size_t i = 0; i < plain.size(); i++) {
        SCOPED_TRACE(plain[i].size());
        // written is the plaintext length from the trailer, smaller than the capacity, which also
        // covers the trailer itself.
        ASSERT_EQ(jobs[i].written, plain[i].size());
        EXPECT_EQ(opened[i].bytes(jobs[i].written), plain[i]);
        EXPECT_TRUE(opened[i].guardsIntact());
    }
}

TEST_F(BlowfishOfb, EmptyPlaintextGivesTheIvAlone)
{
    FixedRandom iv(kIv);
    GuardedBuffer just_iv(8);
    // A null input is accepted when its length is 0, in contrast to the CBC batch job above with
    // null and a length of 5.
    EXPECT_EQ(m_key->enc_na(m_key.get(), nullptr, 0, just_iv.data(), 8), 8u);
    EXPECT_EQ(just_iv.bytes(8), kIv);
}

} // namespace
