// The SIDH p751 core against the published parameter set and the reference data: the field
// constants and torsion bases, the splitting tables, three ephemeral exchanges byte for byte, and
// the round-1 KEM entries built on the same core (Bob's key pair is the KEM's key pair, Alice's
// ephemeral key the KEM's ciphertext). cSHAKE256 for the KEM's hashes comes from our SP 800-185
// code, itself checked against hashlib elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hex_util.h"
#include "kat_file.h"
#include "random_sources.h"
#include "sidh_internal.h"
#include "xoq_sidh.h"
#include "xoq_sp800_185.h"

using xoq_test::fromHex;

namespace {

const std::string kDir = std::string(XOQ_REFDATA_DIR) + "/sidh-p751/";

using Bytes = std::vector<uint8_t>;

// All "name = value" lines of a file, whatever entry they sit in.
std::map<std::string, std::string> readAllFields(const std::string &file)
{
    std::map<std::string, std::string> out;
    for (const auto &entry : xoq_test::readKatFile(kDir + file)) {
        out.insert(entry.begin(), entry.end());
    }
    return out;
}

#define REQUIRE_REFDATA(cond, file)                                                                \
    if (!(cond)) {                                                                                 \
        GTEST_SKIP() << "reference data sidh-p751/" << (file) << " not found under "               \
                     << XOQ_REFDATA_DIR;                                                           \
    }

// A "0x..." big-endian integer as the 12 little-endian words of the field code.
std::vector<uint64_t> wordsOfHex(std::string hex)
{
    hex = hex.substr(2);
    hex.insert(0, 2 * 8 * SIDH_NWORDS - hex.size(), '0');
    const Bytes be = fromHex(hex);
    std::vector<uint64_t> w(SIDH_NWORDS, 0);
    for (size_t i = 0; i < be.size(); ++i) {
        const size_t pos = be.size() - 1 - i; // byte i, least significant first
        w[i / 8] |= uint64_t{be[pos]} << (8 * (i % 8));
    }
    return w;
}

std::vector<uint64_t> wordsOf(const uint64_t *a)
{
    return std::vector<uint64_t>(a, a + SIDH_NWORDS);
}

Bytes encoded(const uint64_t *fp2)
{
    Bytes out(SIDH_FP2_BYTES);
    xoq_sidh_fp2_encode(fp2, out.data());
    return out;
}

TEST(SidhP751, FieldConstantsAreThePublishedOnes)
{
    const auto c = readAllFields("p751_constants.txt");
    REQUIRE_REFDATA(c.count("p"), "p751_constants.txt");
    EXPECT_EQ(wordsOf(xoq_sidh_p751), wordsOfHex(c.at("p")));
    EXPECT_EQ(wordsOf(xoq_sidh_mont_r2), wordsOfHex(c.at("Montgomery_R2")));
    EXPECT_EQ(wordsOf(xoq_sidh_mont_one), wordsOfHex(c.at("Montgomery_one")));
    // The reduction works with p + 1 and the lazy range with 2p: both derived from p here.
    std::vector<uint64_t> plus1 = wordsOfHex(c.at("p")), twice = plus1;
    unsigned __int128 carry = 1, doubled = 0;
    for (int i = 0; i < SIDH_NWORDS; ++i) {
        carry += plus1[i];
        plus1[i] = static_cast<uint64_t>(carry);
        carry >>= 64;
        doubled = (static_cast<unsigned __int128>(twice[i]) << 1) + (doubled >> 64);
        twice[i] = static_cast<uint64_t>(doubled);
    }
    EXPECT_EQ(wordsOf(xoq_sidh_p751p1), plus1);
    EXPECT_EQ(wordsOf(xoq_sidh_p751x2), twice);
    const char *names[] = {"xPA", "xQA", "xRA", "xPB", "xQB", "xRB"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(wordsOf(xoq_sidh_generators[i]),
                  wordsOfHex(c.at(std::string("mont_") + names[i] + "_re")));
        const std::string im = std::string("mont_") + names[i] + "_im";
        EXPECT_EQ(wordsOf(xoq_sidh_generators[i] + SIDH_NWORDS),
                  c.count(im) ? wordsOfHex(c.at(im)) : std::vector<uint64_t>(SIDH_NWORDS, 0));
    }
}

// The normal-form encodings of the bases, which is how they would travel.
TEST(SidhP751, BasesEncodeAsPublished)
{
    const auto g = readAllFields("p751_generators_encoded.txt");
    REQUIRE_REFDATA(g.count("xPA"), "p751_generators_encoded.txt");
    const char *names[] = {"xPA", "xQA", "xRA", "xPB", "xQB", "xRB"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(encoded(xoq_sidh_generators[i]), fromHex(g.at(names[i]))) << names[i];
    }
}

// Both bases lie on the starting curve y^2 = x^3 + x, so the curve read from either as a public
// key has A = 0; a fault in the field inversion or in decoding would show here.
TEST(SidhP751, CurveReadFromTheBasesIsTheStartingCurve)
{
    const auto g = readAllFields("p751_generators_encoded.txt");
    REQUIRE_REFDATA(g.count("xPA"), "p751_generators_encoded.txt");
    for (const char *side : {"A", "B"}) {
        Bytes pub;
        for (const char *pt : {"xP", "xQ", "xR"}) {
            const Bytes x = fromHex(g.at(std::string(pt) + side));
            pub.insert(pub.end(), x.begin(), x.end());
        }
        Bytes curve(XOQ_SIDH_SHARED_BYTES, 0xAA), points(XOQ_SIDH_PUBLIC_KEY_BYTES);
        ASSERT_EQ(xoq_sidh_public_key_curve(pub.data(), pub.size(), curve.data(), points.data()),
                  0);
        EXPECT_EQ(curve, Bytes(XOQ_SIDH_SHARED_BYTES, 0)) << side;
        EXPECT_EQ(points, pub) << side;
    }
    const Bytes pub(XOQ_SIDH_PUBLIC_KEY_BYTES + 1);
    Bytes curve(XOQ_SIDH_SHARED_BYTES);
    EXPECT_EQ(xoq_sidh_public_key_curve(pub.data(), pub.size() - 2, curve.data(), nullptr), -1);
    EXPECT_EQ(xoq_sidh_public_key_curve(pub.data(), pub.size(), curve.data(), nullptr), -1);
}

std::vector<uint32_t> strategyOf(const std::string &name)
{
    std::ifstream in(kDir + "p751_strategies.txt");
    std::string line;
    std::vector<uint32_t> out;
    while (std::getline(in, line)) {
        if (line.rfind(name + " ", 0) == 0) {
            std::istringstream values(line.substr(line.find('=') + 1));
            std::string v;
            while (std::getline(values, v, ',')) {
                out.push_back(static_cast<uint32_t>(std::stoul(v)));
            }
        }
    }
    return out;
}

TEST(SidhP751, SplittingTablesAreThePublishedOnes)
{
    const auto alice = strategyOf("strat_Alice");
    REQUIRE_REFDATA(!alice.empty(), "p751_strategies.txt");
    // The tables' ends in brackets: "+ STEPS - 1" would first point past the end plus one.
    EXPECT_EQ(alice, std::vector<uint32_t>(xoq_sidh_strat_alice,
                                           xoq_sidh_strat_alice + (SIDH_ALICE_STEPS - 1)));
    EXPECT_EQ(strategyOf("strat_Bob"),
              std::vector<uint32_t>(xoq_sidh_strat_bob, xoq_sidh_strat_bob + (SIDH_BOB_STEPS - 1)));
}

// Field identities over random elements, reduced only at the end, with values near 2p among
// them: a carry lost in the lazy range shows as a wrong residue.
TEST(SidhP751, FieldArithmeticKeepsItsIdentities)
{
    std::mt19937_64 rng(751);
    auto element = [&](bool high) {
        std::vector<uint64_t> v(2 * SIDH_NWORDS);
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < SIDH_NWORDS; ++i) {
                v[k * SIDH_NWORDS + i] = high ? xoq_sidh_p751x2[i] : rng();
            }
            v[k * SIDH_NWORDS + SIDH_NWORDS - 1] &= 0x00006FFFFFFFFFFFull; // below 2p
            if (high) {
                v[k * SIDH_NWORDS] -= 1 + rng() % 1000; // just below 2p
            }
        }
        return v;
    };
    for (int round = 0; round < 40; ++round) {
        const auto a = element(round % 4 == 0);
        const auto b = element(round % 5 == 0);
        sidh_fp2 s, d, prod, sq, inv, t, one;
        xoq_sidh_fp2_add(a.data(), b.data(), s);
        xoq_sidh_fp2_sub(a.data(), b.data(), d);
        xoq_sidh_fp2_mul(s, d, prod); // (a + b)(a - b)
        xoq_sidh_fp2_sqr(a.data(), sq);
        xoq_sidh_fp2_sqr(b.data(), t);
        xoq_sidh_fp2_sub(sq, t, t); // a^2 - b^2
        EXPECT_EQ(encoded(prod), encoded(t)) << round;
        xoq_sidh_fp2_inv(a.data(), inv);
        xoq_sidh_fp2_mul(inv, a.data(), t);
        xoq_sidh_fp2_set_one(one);
        EXPECT_EQ(encoded(t), encoded(one)) << round;
    }
}

struct Exchange {
    Bytes skAlice, skBob, pkAlice, pkBob, shared;
};

std::vector<Exchange> readExchanges()
{
    std::vector<Exchange> out;
    for (const auto &e : xoq_test::readKatFile(kDir + "sidh_ephemeral_p751.txt")) {
        if (e.count("shared")) {
            out.push_back({fromHex(e.at("sk_alice")), fromHex(e.at("sk_bob")),
                           fromHex(e.at("pk_alice")), fromHex(e.at("pk_bob")),
                           fromHex(e.at("shared"))});
        }
    }
    return out;
}

TEST(SidhP751, EphemeralExchangesMatchTheReference)
{
    const auto runs = readExchanges();
    REQUIRE_REFDATA(runs.size() == 3, "sidh_ephemeral_p751.txt");
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &r = runs[i];
        Bytes pa(XOQ_SIDH_PUBLIC_KEY_BYTES), pb(XOQ_SIDH_PUBLIC_KEY_BYTES);
        Bytes sa(XOQ_SIDH_SHARED_BYTES), sb(XOQ_SIDH_SHARED_BYTES);
        EXPECT_EQ(EphemeralPublicKey_A(r.skAlice.data(), pa.data()), 0);
        EXPECT_EQ(pa, r.pkAlice);
        EXPECT_EQ(EphemeralPublicKey_B(r.skBob.data(), pb.data()), 0);
        EXPECT_EQ(pb, r.pkBob);
        EXPECT_EQ(EphemeralSecretAgreement_A(r.skAlice.data(), r.pkBob.data(), sa.data()), 0);
        EXPECT_EQ(sa, r.shared);
        EXPECT_EQ(EphemeralSecretAgreement_B(r.skBob.data(), r.pkAlice.data(), sb.data()), 0);
        EXPECT_EQ(sb, r.shared);
    }
}

// A corrupted public key is used as it stands: the secret differs from the peer's, no error.
TEST(SidhP751, CorruptedPublicKeyGivesAnotherSecret)
{
    const auto runs = readExchanges();
    REQUIRE_REFDATA(!runs.empty(), "sidh_ephemeral_p751.txt");
    Bytes pk = runs[0].pkBob;
    pk[200] ^= 0x01;
    Bytes sa(XOQ_SIDH_SHARED_BYTES);
    EXPECT_EQ(EphemeralSecretAgreement_A(runs[0].skAlice.data(), pk.data(), sa.data()), 0);
    EXPECT_NE(sa, runs[0].shared);
}

Bytes customShake(const Bytes &in, size_t outBytes, uint8_t customisation)
{
    const uint8_t s[2] = {customisation, 0};
    Bytes out(outBytes);
    EXPECT_EQ(::cshake256(in.data(), 8 * in.size(), out.data(), 8 * outBytes, nullptr, 0, s, 16),
              0);
    return out;
}

Bytes concat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The KEM around this core, its randomness replayed from the entry's DRBG draws: key generation
// through Bob's scalar draw, encapsulation through Alice's public key and agreement, and
// decapsulation through Bob's agreement.
TEST(SidhP751, KemEntriesMatchTheReference)
{
    const auto kats = xoq_test::readKatFile(kDir + "PQCkemKAT_644.first10.rsp");
    const auto draws = xoq_test::readKatFile(kDir + "drbg_draws.txt");
    REQUIRE_REFDATA(kats.size() == 10 && draws.size() == 10, "PQCkemKAT_644.first10.rsp");
    for (size_t i = 0; i < kats.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &k = kats[i];
        const auto &d = draws[i];
        ASSERT_EQ(k.at("count"), d.at("count"));
        const Bytes pk = fromHex(k.at("pk")), sk = fromHex(k.at("sk")), ct = fromHex(k.at("ct"));
        const Bytes m = fromHex(d.at("enc_m"));

        Bytes skBob(XOQ_SIDH_PRIVATE_KEY_BYTES), pkBob(XOQ_SIDH_PUBLIC_KEY_BYTES);
        {
            xoq_test::StreamSource src(fromHex(d.at("keygen_skB_raw")));
            ASSERT_EQ(sidh_random_scalar_bob(skBob.data()), 0);
        }
        EXPECT_EQ(skBob, Bytes(sk.begin() + 32, sk.begin() + 80));
        EXPECT_EQ(EphemeralPublicKey_B(skBob.data(), pkBob.data()), 0);
        EXPECT_EQ(pkBob, pk);

        Bytes skAlice = customShake(concat(m, pk), XOQ_SIDH_PRIVATE_KEY_BYTES - 1, 0);
        skAlice[46] &= 0x0F;
        skAlice.push_back(0);
        Bytes c0(XOQ_SIDH_PUBLIC_KEY_BYTES), j(XOQ_SIDH_SHARED_BYTES);
        EXPECT_EQ(EphemeralPublicKey_A(skAlice.data(), c0.data()), 0);
        EXPECT_EQ(c0, Bytes(ct.begin(), ct.begin() + XOQ_SIDH_PUBLIC_KEY_BYTES));
        EXPECT_EQ(EphemeralSecretAgreement_A(skAlice.data(), pk.data(), j.data()), 0);
        Bytes c1 = customShake(j, 32, 2);
        for (size_t b = 0; b < c1.size(); ++b) {
            c1[b] ^= m[b];
        }
        EXPECT_EQ(concat(c0, c1), ct);
        EXPECT_EQ(customShake(concat(m, ct), 24, 1), fromHex(k.at("ss")));

        Bytes jBob(XOQ_SIDH_SHARED_BYTES);
        EXPECT_EQ(EphemeralSecretAgreement_B(skBob.data(), c0.data(), jBob.data()), 0);
        EXPECT_EQ(jBob, j);
    }
}

// The scalars take exactly their bytes from the generator, masked, and none on a failure.
TEST(SidhP751, RandomScalarsAreMaskedAndFailClosed)
{
    Bytes a(XOQ_SIDH_PRIVATE_KEY_BYTES, 0x55), b(XOQ_SIDH_PRIVATE_KEY_BYTES, 0x55);
    {
        xoq_test::StreamSource src(Bytes(47 + 48, 0xFF));
        ASSERT_EQ(sidh_random_scalar_alice(a.data()), 0);
        ASSERT_EQ(sidh_random_scalar_bob(b.data()), 0);
        EXPECT_EQ(src.consumed(), 47u + 48u);
    }
    Bytes wantA(47, 0xFF), wantB(48, 0xFF);
    wantA[46] = 0x0F;
    wantA.push_back(0);
    wantB[47] = 0x03;
    EXPECT_EQ(a, wantA);
    EXPECT_EQ(b, wantB);
    {
        xoq_test::FailingSource fail(0);
        EXPECT_EQ(sidh_random_scalar_alice(a.data()), -1);
        EXPECT_EQ(sidh_random_scalar_bob(b.data()), -1);
    }
    EXPECT_EQ(a, Bytes(XOQ_SIDH_PRIVATE_KEY_BYTES, 0));
    EXPECT_EQ(b, Bytes(XOQ_SIDH_PRIVATE_KEY_BYTES, 0));
}

} // namespace
