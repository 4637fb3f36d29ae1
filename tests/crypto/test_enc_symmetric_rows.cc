// What every symmetric row of the key-type table must do alike, one table row per type: round
// trips over a set of lengths, every truncation of a ciphertext, decryption in place, output
// buffers one byte short, and a random source that fails. The sizes are written out as numbers
// per row; what the bytes are is pinned by each type's own tests against reference ciphers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "enc_key_test_util.h"
#include "random_sources.h"
#include "xoq_enc_key.h"

using enc_test::bytesOf;
using enc_test::GuardedBuffer;
using enc_test::KeyPtr;

namespace {

using Bytes = std::vector<uint8_t>;

// Block rows check padding or a trailer and refuse any cut ciphertext; stream rows carry the IV
// in front of the text and give the shorter text for a cut one.
enum class Cut { Refused, Shorter };

constexpr size_t kLengths[] = {0, 1, 7, 8, 9, 1500};
constexpr size_t kLengthCount = sizeof(kLengths) / sizeof(kLengths[0]);

struct Row {
    const char *name;
    int32_t type;
    Cut cut;
    size_t prefix;             // stream rows: IV bytes before the text
    bool freshIv;              // each message takes its IV from the random source
    size_t allocEmpty;         // what the allocating enc gives for an empty plaintext
    size_t enc[kLengthCount];  // ciphertext bytes for each of kLengths; 0: refused
    size_t need[kLengthCount]; // the least output capacity decryption takes
};

/* clang-format off */
const Row kRows[] = {
    {"IAES", XOQ_ENC_KEY_TYPE_IAES, Cut::Refused, 0, false, 16,
     {16, 16, 16, 16, 16, 1504}, {16, 16, 16, 16, 16, 1504}},
    {"OAES", XOQ_ENC_KEY_TYPE_OAES, Cut::Refused, 0, false, 32,
     {32, 48, 48, 48, 48, 1536}, {0, 16, 16, 16, 16, 1504}},
    {"BF_CBC", XOQ_ENC_KEY_TYPE_BF_CBC, Cut::Refused, 0, true, 0,
     {16, 16, 24, 24, 24, 1520}, {8, 8, 16, 16, 16, 1512}},
    {"BF_OFB", XOQ_ENC_KEY_TYPE_BF_OFB, Cut::Shorter, 8, true, 0,
     {8, 9, 15, 16, 17, 1508}, {0, 1, 7, 8, 9, 1500}},
    {"GOST_OFB", XOQ_ENC_KEY_TYPE_GOST_OFB, Cut::Shorter, 8, true, 0,
     {0, 9, 15, 16, 17, 1508}, {0, 1, 7, 8, 9, 1500}},
    {"KUZN_OFB", XOQ_ENC_KEY_TYPE_KUZN_OFB, Cut::Shorter, 16, true, 0,
     {0, 17, 23, 24, 25, 1516}, {0, 1, 7, 8, 9, 1500}},
    {"SALSA2012", XOQ_ENC_KEY_TYPE_SALSA2012, Cut::Shorter, 8, true, 0,
     {8, 9, 15, 16, 17, 1508}, {0, 1, 7, 8, 9, 1500}},
    {"SEED_OFB", XOQ_ENC_KEY_TYPE_SEED_OFB, Cut::Shorter, 16, true, 0,
     {16, 17, 23, 24, 25, 1516}, {0, 1, 7, 8, 9, 1500}},
};
/* clang-format on */

void PrintTo(const Row &r, std::ostream *os)
{
    *os << r.name;
}

// Bytes 0x11 to 0xFF only: wherever a cut puts a plaintext block in the place of the padding or
// the trailer, its last byte claims more than a block of filler, so no cut passes by chance.
Bytes text(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(0x11 + (i * 7) % 0xEF);
    }
    return b;
}

class SymmetricRow : public ::testing::TestWithParam<Row> {
  protected:
    KeyPtr makeKey() const
    {
        const Bytes kex = text(32), seed = text(16);
        return KeyPtr(xoq_enc_key_new_generate(GetParam().type, kex.data(), kex.size(), seed.data(),
                                               seed.size(), 32));
    }

    Bytes encrypt(xoq_enc_key_t *key, const Bytes &plain) const
    {
        Bytes ct(plain.size() + 64);
        const size_t n = key->enc_na(key, plain.data(), plain.size(), ct.data(), ct.size());
        EXPECT_NE(n, 0u);
        ct.resize(n);
        return ct;
    }
};

TEST_P(SymmetricRow, RoundTripAtEveryLength)
{
    const Row &r = GetParam();
    KeyPtr key = makeKey();
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->priv_size + key->inheritor_size, 0u) << "generation gave no key";
    for (size_t i = 0; i < kLengthCount; ++i) {
        const size_t n = kLengths[i];
        SCOPED_TRACE("length " + std::to_string(n));
        const Bytes plain = text(n);
        // an empty plaintext still has an address: some rows refuse a null input of any length
        const uint8_t *in = n ? plain.data() : reinterpret_cast<const uint8_t *>("");
        if (r.enc[i] == 0) {
            GuardedBuffer refused(64);
            EXPECT_EQ(key->enc_na(key.get(), in, n, refused.data(), refused.capacity()), 0u);
            EXPECT_TRUE(refused.untouched());
            continue;
        }
        EXPECT_EQ(xoq_enc_key_get_enc_size(key.get(), n), r.enc[i]);
        GuardedBuffer ct(r.enc[i]);
        ASSERT_EQ(key->enc_na(key.get(), in, n, ct.data(), ct.capacity()), r.enc[i]);
        EXPECT_TRUE(ct.guardsIntact());

        GuardedBuffer back(r.need[i]);
        EXPECT_EQ(key->dec_na(key.get(), ct.data(), r.enc[i], back.data(), back.capacity()), n);
        EXPECT_TRUE(back.guardsIntact());
        EXPECT_EQ(back.bytes(n), plain);

        void *heap = nullptr;
        const size_t allocSize = key->enc(key.get(), in, n, &heap);
        EXPECT_EQ(allocSize, n ? r.enc[i] : r.allocEmpty);
        EXPECT_EQ(heap == nullptr, allocSize == 0);
        if (n != 0 && heap != nullptr) {
            void *plainHeap = nullptr;
            EXPECT_EQ(key->dec(key.get(), heap, allocSize, &plainHeap), n);
            ASSERT_NE(plainHeap, nullptr);
            EXPECT_EQ(bytesOf(plainHeap, n), plain);
            free(plainHeap);
        }
        free(heap);
    }
}

TEST_P(SymmetricRow, OutputOneByteShortIsLeftUntouched)
{
    const Row &r = GetParam();
    KeyPtr key = makeKey();
    for (size_t i = 0; i < kLengthCount; ++i) {
        if (r.enc[i] == 0) {
            continue;
        }
        const size_t n = kLengths[i];
        SCOPED_TRACE("length " + std::to_string(n));
        const Bytes plain = text(n);
        GuardedBuffer shortCt(r.enc[i] - 1);
        EXPECT_EQ(key->enc_na(key.get(), plain.data(), n, shortCt.data(), shortCt.capacity()), 0u);
        EXPECT_TRUE(shortCt.untouched());

        if (r.need[i] == 0) {
            continue;
        }
        const Bytes ct = encrypt(key.get(), plain);
        GuardedBuffer shortPlain(r.need[i] - 1);
        EXPECT_EQ(
            key->dec_na(key.get(), ct.data(), ct.size(), shortPlain.data(), shortPlain.capacity()),
            0u);
        EXPECT_TRUE(shortPlain.untouched());
    }
}

TEST_P(SymmetricRow, EveryTruncationIsRefusedOrGivesTheShorterText)
{
    const Row &r = GetParam();
    KeyPtr key = makeKey();
    const Bytes plain = text(300);
    const Bytes ct = encrypt(key.get(), plain);
    for (size_t cut = 0; cut < ct.size(); ++cut) {
        SCOPED_TRACE("cut to " + std::to_string(cut));
        // An exact-size heap copy, so the sanitizer sees any read past the cut.
        std::unique_ptr<uint8_t[]> in(new uint8_t[cut ? cut : 1]);
        std::memcpy(in.get(), ct.data(), cut);
        const size_t want = r.cut == Cut::Shorter && cut > r.prefix ? cut - r.prefix : 0;

        GuardedBuffer out(ct.size());
        EXPECT_EQ(key->dec_na(key.get(), in.get(), cut, out.data(), out.capacity()), want);
        EXPECT_TRUE(out.guardsIntact());
        if (r.cut == Cut::Shorter && want == 0) {
            EXPECT_TRUE(out.untouched()) << "no more than the IV: nothing to decrypt";
        }
        if (want != 0) {
            EXPECT_EQ(out.bytes(want), Bytes(plain.begin(), plain.begin() + want));
        }

        void *heap = &heap;
        EXPECT_EQ(key->dec(key.get(), in.get(), cut, &heap), want);
        if (want == 0) {
            EXPECT_EQ(heap, nullptr);
        } else {
            ASSERT_NE(heap, nullptr);
            EXPECT_EQ(bytesOf(heap, want), Bytes(plain.begin(), plain.begin() + want));
            free(heap);
        }
    }
}

TEST_P(SymmetricRow, DecryptsInPlace)
{
    KeyPtr key = makeKey();
    for (size_t n : {size_t{1}, size_t{9}, size_t{1500}}) {
        SCOPED_TRACE("length " + std::to_string(n));
        const Bytes plain = text(n);
        Bytes buf = encrypt(key.get(), plain);
        ASSERT_EQ(key->dec_na(key.get(), buf.data(), buf.size(), buf.data(), buf.size()), n);
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + static_cast<long>(n)), plain);
    }
}

TEST_P(SymmetricRow, FailingRandomSourceWritesNothing)
{
    const Row &r = GetParam();
    KeyPtr key = makeKey();
    const Bytes plain = text(20);
    const size_t ctSize = xoq_enc_key_get_enc_size(key.get(), plain.size());
    xoq_test::FailingSource failing(0);
    GuardedBuffer out(ctSize);
    void *heap = &heap;
    if (!r.freshIv) {
        EXPECT_EQ(key->enc_na(key.get(), plain.data(), plain.size(), out.data(), out.capacity()),
                  ctSize);
        EXPECT_EQ(failing.calls(), 0) << "a row without a fresh IV asks for no random bytes";
        return;
    }
    EXPECT_EQ(key->enc_na(key.get(), plain.data(), plain.size(), out.data(), out.capacity()), 0u);
    EXPECT_TRUE(out.untouched()) << "no IV goes out when the random source failed";
    EXPECT_EQ(key->enc(key.get(), plain.data(), plain.size(), &heap), 0u);
    EXPECT_EQ(heap, nullptr);
    EXPECT_GT(failing.calls(), 0);
}

// The key's batch calls, through a type's batched form or one message after another, give what
// the single calls give under the same IV: every length, a job whose output is one byte short
// refused alone and left untouched, and the same for decryption with a cut ciphertext. Two keys
// of the same material run the same calls in the same order, for the types that carry state
// from one message to the next.
TEST_P(SymmetricRow, BatchCallsDoWhatTheSingleCallsDo)
{
    const Row &r = GetParam();
    KeyPtr single = makeKey();
    KeyPtr batched = makeKey();
    const Bytes iv = text(16);
    std::vector<Bytes> plains;
    for (size_t i = 0; i < kLengthCount; ++i) {
        if (r.enc[i] != 0) {
            plains.push_back(text(kLengths[i]));
        }
    }
    const size_t shortAt = plains.size() / 2;
    auto room = [&](size_t i) {
        return xoq_enc_key_get_enc_size(single.get(), plains[i].size()) - (i == shortAt ? 1 : 0);
    };
    std::vector<Bytes> singles;
    for (size_t i = 0; i < plains.size(); ++i) {
        enc_test::FixedRandom fixed(iv);
        Bytes ct(room(i));
        ct.resize(
            single->enc_na(single.get(), plains[i].data(), plains[i].size(), ct.data(), ct.size()));
        singles.push_back(ct);
    }
    ASSERT_TRUE(singles[shortAt].empty());
    std::vector<GuardedBuffer> outs;
    std::vector<xoq_enc_job_t> jobs;
    for (size_t i = 0; i < plains.size(); ++i) {
        outs.emplace_back(room(i));
    }
    for (size_t i = 0; i < plains.size(); ++i) {
        jobs.push_back({plains[i].data(), plains[i].size(), outs[i].data(), outs[i].capacity(), 1});
    }
    {
        enc_test::FixedRandom fixed(iv);
        EXPECT_EQ(xoq_enc_key_encrypt_batch(batched.get(), jobs.data(), jobs.size()), -1);
    }
    for (size_t i = 0; i < plains.size(); ++i) {
        SCOPED_TRACE("length " + std::to_string(plains[i].size()));
        ASSERT_EQ(jobs[i].written, singles[i].size());
        EXPECT_EQ(outs[i].bytes(jobs[i].written), singles[i]);
        EXPECT_TRUE(i == shortAt ? outs[i].untouched() : outs[i].guardsIntact());
    }

    // Decryption of every whole ciphertext and of the longest cut by a byte (a message of no
    // bytes may seal to none).
    Bytes cut =
        *std::max_element(singles.begin(), singles.end(),
                          [](const Bytes &a, const Bytes &b) { return a.size() < b.size(); });
    ASSERT_FALSE(cut.empty());
    cut.pop_back();
    singles[shortAt] = cut;
    std::vector<GuardedBuffer> backs;
    for (const Bytes &ct : singles) {
        backs.emplace_back(ct.size() + 1);
    }
    jobs.clear();
    for (size_t i = 0; i < singles.size(); ++i) {
        jobs.push_back(
            {singles[i].data(), singles[i].size(), backs[i].data(), backs[i].capacity(), 1});
    }
    const int all = xoq_enc_key_decrypt_batch(batched.get(), jobs.data(), jobs.size());
    bool refusedAny = false;
    for (size_t i = 0; i < singles.size(); ++i) {
        SCOPED_TRACE("ciphertext " + std::to_string(i));
        GuardedBuffer one(singles[i].size() + 1);
        const size_t want = single->dec_na(single.get(), singles[i].data(), singles[i].size(),
                                           one.data(), one.capacity());
        ASSERT_EQ(jobs[i].written, want);
        EXPECT_EQ(backs[i].bytes(want), one.bytes(want));
        if (i != shortAt) {
            EXPECT_EQ(backs[i].bytes(want), plains[i]);
        }
        refusedAny |= want == 0;
    }
    EXPECT_EQ(all, refusedAny ? -1 : 0);

    EXPECT_EQ(xoq_enc_key_encrypt_batch(batched.get(), jobs.data(), 0), 0);
    EXPECT_EQ(xoq_enc_key_decrypt_batch(nullptr, jobs.data(), 1), -1);
    EXPECT_EQ(jobs[0].written, 0u);
}

INSTANTIATE_TEST_SUITE_P(KeyTypes, SymmetricRow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &row) {
                             return std::string(row.param.name);
                         });

// A new cipher row gets a row here too.
TEST(SymmetricRows, CoverEveryRowWithCipherSlots)
{
    std::set<int32_t> covered;
    for (const Row &r : kRows) {
        covered.insert(r.type);
        EXPECT_STREQ(xoq_enc_key_type_name(r.type), r.name);
    }
    for (int32_t t = 0; t < XOQ_ENC_KEY_TYPE_COUNT; ++t) {
        if (xoq_enc_key_type_table[t].enc != nullptr) {
            EXPECT_EQ(covered.count(t), 1u) << xoq_enc_key_type_table[t].name;
        }
    }
}

} // namespace
