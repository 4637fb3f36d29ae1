// Picnic and LowMC against the published data: the generated LowMC tables must equal the
// reference tables, and for each of the six sets signing the published private key must give
// the published signature byte for byte (signing is deterministic), the published signature must
// verify, and key generation from the generator bytes of the entry must give the published keys.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "hex_util.h"
#include "kat_file.h"
#include "nist_drbg.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_lowmc.h"
#include "xoq_picnic.h"
#include "xoq_sign.h"

using xoq_test::fromHex;

namespace {

// The macro is joined to the path as a string, so every reference file in these tests is looked up
// below this one directory.
const std::string kPicnicDir = std::string(XOQ_REFDATA_DIR) + "/picnic-1.0";

// The rows of a reference table file, hex-decoded and joined.
std::vector<uint8_t> readTable(const std::string &name)
{
    // A file that cannot be opened raises no error here: getline fails at once and the vector
    // stays empty, which the table test takes as the sign that the data is absent.
    std::ifstream in(kPicnicDir + "/lowmc/" + name);
    std::vector<uint8_t> bytes;
    std::string line;
    while (std::getline(in, line)) {
        auto row = fromHex(line);
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

std::vector<uint8_t> asBytes(const uint32_t *words, size_t count)
{
    // The words are copied as they lie in memory, so a comparison covers their byte order as well
    // as their values.
    std::vector<uint8_t> out(count * 4);
    std::memcpy(out.data(), words, out.size());
    return out;
}

struct Instance {
    uint32_t paramSet; // any set of that state size
    uint32_t bits;
    uint32_t rounds;
};

class LowmcTables : public ::testing::TestWithParam<Instance> {};

TEST_P(LowmcTables, GeneratedTablesEqualReferenceTables)
{
    const Instance in = GetParam();
    const std::string stem = "lowmc_" + std::to_string(in.bits);
    auto linear = readTable(stem + "_linear.hex");
    auto key = readTable(stem + "_key.hex");
    auto rconst = readTable(stem + "_rconst.hex");
    // The linear table alone decides the skip. If it is present but the key or constant file is
    // missing, the size checks below fail instead.
    if (linear.empty()) {
        GTEST_SKIP() << "reference data picnic-1.0 not found under " << XOQ_REFDATA_DIR;
    }
    picnic_param_record p;
    ASSERT_EQ(get_param_set(in.paramSet, &p), 0);
    // Widening bits first keeps the product in size_t. At 128 bits a matrix is 128 * 128 / 32 =
    // 512 words or 2048 bytes, so 20 rounds need 40960 bytes of linear matrices and 21 * 2048 =
    // 43008 bytes of key matrices.
    const size_t matrixWords = size_t{in.bits} * in.bits / 32;
    ASSERT_EQ(linear.size(), in.rounds * matrixWords * 4);
    ASSERT_EQ(key.size(), (in.rounds + 1) * matrixWords * 4);
    ASSERT_EQ(rconst.size(), in.rounds * in.bits / 8);
    // There is one key matrix more than there are rounds, so r runs up to and including rounds,
    // and the last pass compares the key matrix alone.
    for (uint32_t r = 0; r <= in.rounds; ++r) {
        SCOPED_TRACE("matrix " + std::to_string(r));
        ASSERT_NE(lowmc_key_matrix(r, &p), nullptr);
        EXPECT_EQ(asBytes(lowmc_key_matrix(r, &p), matrixWords),
                  std::vector<uint8_t>(key.begin() + r * matrixWords * 4,
                                       key.begin() + (r + 1) * matrixWords * 4));
        if (r == in.rounds) {
            break;
        }
        ASSERT_NE(lowmc_linear_matrix(r, &p), nullptr);
        EXPECT_EQ(asBytes(lowmc_linear_matrix(r, &p), matrixWords),
                  std::vector<uint8_t>(linear.begin() + r * matrixWords * 4,
                                       linear.begin() + (r + 1) * matrixWords * 4));
        // A constant is as long as the state: 16 bytes at 128 bits, so round 1 is bytes 16 to 31
        // of the file.
        EXPECT_EQ(asBytes(lowmc_round_constant(r, &p), in.bits / 32),
                  std::vector<uint8_t>(rconst.begin() + r * in.bits / 8,
                                       rconst.begin() + (r + 1) * in.bits / 8));
    }
    // one past the end of each table is refused
    EXPECT_EQ(lowmc_key_matrix(in.rounds + 1, &p), nullptr);
    EXPECT_EQ(lowmc_linear_matrix(in.rounds, &p), nullptr);
    EXPECT_EQ(lowmc_round_constant(in.rounds, &p), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllInstances, LowmcTables,
                         ::testing::Values(Instance{1, 128, 20}, Instance{3, 192, 30},
                                           Instance{5, 256, 38}));

// Indexed by the set number minus one, since sets count from 1: set 1 reads kat_l1_fs.txt and set
// 6 reads kat_l5_ur.txt. The order here must follow the numbering of the sets.
const char *const kKatFiles[PICNIC_PARAM_SET_COUNT] = {"kat_l1_fs.txt", "kat_l1_ur.txt",
                                                       "kat_l3_fs.txt", "kat_l3_ur.txt",
                                                       "kat_l5_fs.txt", "kat_l5_ur.txt"};

// One entry of a set's file, with the signature taken out of the signed message
// (u32 little-endian signature length | message | signature).
struct Kat {
    std::vector<uint8_t> seed, msg, pk, sk, sig;
};

class PicnicKat : public ::testing::TestWithParam<uint32_t> {
  protected:
    void SetUp() override
    {
        auto entries = xoq_test::readKatFile(kPicnicDir + "/kats/" + kKatFiles[GetParam() - 1]);
        // A skip in SetUp keeps the test body from running, and so does a failed ASSERT below, so
        // the bodies can rely on m_kat and m_params being filled.
        if (entries.empty()) {
            GTEST_SKIP() << "reference data picnic-1.0 not found under " << XOQ_REFDATA_DIR;
        }
        const auto &e = entries.front();
        m_kat.seed = fromHex(e.at("seed"));
        m_kat.msg = fromHex(e.at("msg"));
        m_kat.pk = fromHex(e.at("pk"));
        m_kat.sk = fromHex(e.at("sk"));
        auto sm = fromHex(e.at("sm"));
        // This bound has to come before the length is read, because the next line indexes the
        // first four bytes.
        ASSERT_GE(sm.size(), 4 + m_kat.msg.size());
        // The top byte is widened before its shift so that a value of 128 or more does not land in
        // the sign bit of an int. The bytes 10 02 00 00 (hex) give 0x10 + 0x200 = 528.
        const size_t sigLen = sm[0] | sm[1] << 8 | sm[2] << 16 | size_t{sm[3]} << 24;
        ASSERT_EQ(sm.size(), 4 + m_kat.msg.size() + sigLen);
        m_kat.sig.assign(sm.begin() + 4 + m_kat.msg.size(), sm.end());
        ASSERT_EQ(get_param_set(GetParam(), &m_params), 0);
    }
    Kat m_kat;
    picnic_param_record m_params;
};

TEST_P(PicnicKat, KeyBytesRoundTripAndCiphertextIsLowmcOfPlaintext)
{
    picnic_private_key_record sk;
    picnic_public_key_record pk;
    ASSERT_EQ(picnic_private_key_from_bytes(&sk, m_kat.sk.data(), m_kat.sk.size()), 0);
    ASSERT_EQ(picnic_public_key_from_bytes(&pk, m_kat.pk.data(), m_kat.pk.size()), 0);
    // The parser is given no set number, so this shows that the set was recovered from the key
    // bytes themselves.
    EXPECT_EQ(sk.params, GetParam());
    EXPECT_EQ(picnic_public_key_bytes_size(&pk), m_kat.pk.size());
    EXPECT_EQ(picnic_validate_keypair(&sk, &pk), 0);

    // Eight words hold the largest state, 256 bits. Smaller sets fill only the first state_bytes,
    // and the rest stays zero.
    uint32_t key[8] = {}, plain[8] = {}, cipher[8] = {};
    std::memcpy(key, sk.data, m_params.state_bytes);
    std::memcpy(plain, pk.plaintext, m_params.state_bytes);
    ASSERT_EQ(lowmc_encrypt(plain, cipher, key, &m_params), 0);
    EXPECT_EQ(std::memcmp(cipher, pk.ciphertext, m_params.state_bytes), 0);

    std::vector<uint8_t> pkOut(m_kat.pk.size()), skOut(m_kat.sk.size());
    // The writers return the number of bytes written, so a full-length result is expected here
    // rather than 0.
    EXPECT_EQ(picnic_public_key_to_bytes(&pk, pkOut.data(), pkOut.size()), (int)pkOut.size());
    EXPECT_EQ(picnic_private_key_to_bytes(&sk, skOut.data(), skOut.size()), (int)skOut.size());
    EXPECT_EQ(pkOut, m_kat.pk);
    EXPECT_EQ(skOut, m_kat.sk);
}

TEST_P(PicnicKat, SigningReproducesPublishedSignature)
{
    picnic_private_key_record sk;
    ASSERT_EQ(picnic_private_key_from_bytes(&sk, m_kat.sk.data(), m_kat.sk.size()), 0);
    std::vector<uint8_t> sig(picnic_signature_size(GetParam()));
    // len goes in as the capacity of the buffer and comes back as the length of this signature,
    // which may be less than the set's largest size. Without the resize below, the unused tail
    // would make the comparison fail.
    size_t len = sig.size();
    ASSERT_EQ(picnic_sign_message(&sk, m_kat.msg.data(), m_kat.msg.size(), sig.data(), &len), 0);
    sig.resize(len);
    EXPECT_EQ(sig, m_kat.sig);
}

TEST_P(PicnicKat, PublishedSignatureVerifies)
{
    picnic_public_key_record pk;
    ASSERT_EQ(picnic_public_key_from_bytes(&pk, m_kat.pk.data(), m_kat.pk.size()), 0);
    EXPECT_EQ(picnic_verify_message(&pk, m_kat.msg.data(), m_kat.msg.size(), m_kat.sig.data(),
                                    m_kat.sig.size()),
              0);
    auto other = m_kat.msg;
    // One flipped bit is enough to need a refusal. The message must not be empty for this access.
    other[0] ^= 1;
    EXPECT_EQ(
        picnic_verify_message(&pk, other.data(), other.size(), m_kat.sig.data(), m_kat.sig.size()),
        -1);
}

TEST_P(PicnicKat, KeyGenerationFromGeneratorBytes)
{
    xoq_test::NistDrbg drbg(m_kat.seed.data());
    // Key generation takes no generator argument, so the source has to be set up before the call
    // and stay alive during it. It feeds the bytes that the entry's seed yields.
    xoq_test::NistDrbgSource source(drbg);
    picnic_private_key_record sk;
    picnic_public_key_record pk;
    ASSERT_EQ(picnic_keygen(&sk, &pk, GetParam(), nullptr, 0), 0);
    std::vector<uint8_t> pkOut(m_kat.pk.size()), skOut(m_kat.sk.size());
    ASSERT_EQ(picnic_public_key_to_bytes(&pk, pkOut.data(), pkOut.size()), (int)pkOut.size());
    ASSERT_EQ(picnic_private_key_to_bytes(&sk, skOut.data(), skOut.size()), (int)skOut.size());
    EXPECT_EQ(pkOut, m_kat.pk);
    EXPECT_EQ(skOut, m_kat.sk);
}

// The published key carried as the key object's records, through the signature object: the raw
// signature is the published one, zero-padded to the set's largest size, and it verifies as a
// block a peer would receive.
TEST_P(PicnicKat, SignatureObjectCarriesPublishedSignature)
{
    picnic_private_key_record sk;
    ASSERT_EQ(picnic_private_key_from_bytes(&sk, m_kat.sk.data(), m_kat.sk.size()), 0);
    std::vector<uint8_t> priv(PICNIC_PRIVATE_RECORD_SIZE), pub(PICNIC_PUBLIC_RECORD_SIZE);
    auto putLe32 = [](uint8_t *at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            at[i] = static_cast<uint8_t>(v >> 8 * i);
        }
    };
    // The public record is the set number, 32 bytes of plaintext and 32 of ciphertext, 68 bytes in
    // all. The private record is the set number, 32 bytes of key and then the whole public record
    // from offset 36. The 32-byte fields are copied in full even for sets with a smaller state.
    putLe32(pub.data(), sk.params);
    std::memcpy(pub.data() + 4, sk.pk.plaintext, 32);
    std::memcpy(pub.data() + 36, sk.pk.ciphertext, 32);
    putLe32(priv.data(), sk.params);
    std::memcpy(priv.data() + 4, sk.data, 32);
    std::memcpy(priv.data() + 36, pub.data(), pub.size());

    xoq_enc_key_t *key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_PICNIC);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(key, pub.data(), pub.size()), 0);
    ASSERT_EQ(xoq_enc_key_deserialize_priv_key(key, priv.data(), priv.size()), 0);
    xoq_sign_t *block = xoq_sign_create(key, m_kat.msg.data(), m_kat.msg.size(), 0);
    ASSERT_NE(block, nullptr);
    size_t rawSize = 0;
    const uint8_t *raw = xoq_sign_get_sign(block, &rawSize);
    ASSERT_EQ(rawSize, picnic_signature_size(GetParam()));
    std::vector<uint8_t> expected = m_kat.sig;
    expected.resize(rawSize, 0);
    EXPECT_EQ(std::vector<uint8_t>(raw, raw + rawSize), expected);
    // Success is 1 here, whereas picnic_verify_message reports it as 0.
    EXPECT_EQ(xoq_sign_verify(block, m_kat.msg.data(), m_kat.msg.size()), 1);
    free(block);
    xoq_enc_key_delete(key);
}

// The upper end of Range is excluded, so this runs sets 1 to 6. The set names become part of the
// test names, where gtest allows letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(AllSets, PicnicKat, ::testing::Range(1u, 7u),
                         [](const ::testing::TestParamInfo<uint32_t> &p) {
                             return std::string(picnic_param_set_name(p.param));
                         });

} // namespace
