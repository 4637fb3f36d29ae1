// Certificate images and files: the byte layout against fixtures assembled by hand from the
// format, round trips through files, damaged images, and how files are put in place.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "cert_meta_order.h"
#include "cert_test_util.h"
#include "temp_dir.h"
#include "xoq_cert_file.h"

namespace {

using namespace cert_test;
using xoq_test::CLogCapture;

// Builds a certificate image independently of the code under test, so the tests can compare the
// two byte for byte. The defaults describe a certificate with both key halves. A public-only one
// sets content to 0xF0 and leaves priv empty.
struct HandImage {
    uint32_t version = 1;
    uint8_t content = 0x00;
    uint32_t signType = 0x0102;
    Bytes pub, priv, meta;
    uint64_t lastUsed = 0;
    std::string name;

    Bytes bytes() const
    {
        // The fixed fields fall at these offsets: file signature 0, version 8, content 12, sign
        // type 13, section sizes 24, 32 and 40, last use 48, name 56. The DamagedHeaders test
        // writes to the same offsets by number.
        Bytes out = {0x80, 0x93, 0xE2, 0x11, 0x47, 0x0C, 0x30, 0x0F};
        putLE(out, version, 4);
        out.push_back(content);
        putLE(out, signType, 4);
        // Seven zero bytes fill offsets 17 to 23, which puts the first section size at 24.
        putLE(out, 0, 7);
        putLE(out, pub.size(), 8);
        putLE(out, priv.size(), 8);
        putLE(out, meta.size(), 8);
        putLE(out, lastUsed, 8);
        putText(out, name);
        // Zero-fills the rest of the 40-byte name field, from 56 to 96. A 40-character name fills
        // the field completely and so has no terminator.
        out.resize(96, 0);
        for (const Bytes *part : {&pub, &priv, &meta}) {
            out.insert(out.end(), part->begin(), part->end());
        }
        return out;
    }
};

// Appends one metadata item: the name, a zero byte, the value length in 4 bytes, the type byte,
// then the value. The overhead is 6 bytes plus the name, so "k" with the value "v" takes 8 bytes.
void putItem(Bytes &out, const std::string &name, uint8_t type, const Bytes &value)
{
    putText(out, name);
    out.push_back(0);
    putLE(out, value.size(), 4);
    out.push_back(type);
    out.insert(out.end(), value.begin(), value.end());
}

TEST(CertFile, ImageLayoutFollowsTheFormat)
{
    CertPtr bare = seededCert("bare", "layout seed");
    ASSERT_TRUE(bare);
    Bytes bareImage = image(bare.get());
    ASSERT_EQ(bareImage.size(), 4104u); // 96 + 1196 + 2812
    // Offset 12 is 0x00 when the private key is present. The sign type that follows is
    // little-endian and unaligned, so 0x0102 reads as 2, 1, 0, 0.
    EXPECT_EQ(bareImage[12], 0x00);
    EXPECT_EQ(Bytes(bareImage.begin() + 13, bareImage.begin() + 17), (Bytes{2, 1, 0, 0}));

    CertPtr cert = seededCert("node-7", "layout seed");
    ASSERT_TRUE(cert);
    // All eight bytes differ, so a swapped or shortened time field cannot pass the comparison.
    cert->enc_key->last_used = 0x1122334455667788;
    // The items are added as beta, alpha, a0 but expected as a0, alpha, beta, so the image does
    // not keep the order in which they were added.
    xoq_cert_add_meta(cert.get(), "beta", XOQ_CERT_META_INT, "\xFE\xFF\xFF\xFF", 4);
    xoq_cert_add_meta(cert.get(), "alpha", XOQ_CERT_META_STRING, "hello", 5);
    xoq_cert_add_meta_scalar(cert.get(), "a0", XOQ_CERT_META_BOOL, 1, 1);

    HandImage want;
    want.name = "node-7";
    want.lastUsed = 0x1122334455667788;
    // The key bytes come from the certificate itself. The comparison therefore checks where the
    // sections lie and how long they are, not how a key is encoded.
    want.pub = pubBytes(cert->enc_key);
    want.priv = privBytes(cert->enc_key);
    putItem(want.meta, "a0", XOQ_CERT_META_BOOL, {1});
    putItem(want.meta, "alpha", XOQ_CERT_META_STRING, {'h', 'e', 'l', 'l', 'o'});
    putItem(want.meta, "beta", XOQ_CERT_META_INT, {0xFE, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(image(cert.get()), want.bytes());
}

TEST(CertFile, HandBuiltImagesLoad)
{
    CertPtr source = seededCert("source", "public only");
    ASSERT_TRUE(source);
    HandImage hand;
    hand.version = 2; // a later writer's version is read all the same
    hand.content = 0xF0;
    hand.name = std::string(40, 'n'); // no terminator: the name is cut to 39
    hand.lastUsed = 1700000000;
    hand.pub = pubBytes(source->enc_key);
    putItem(hand.meta, "count", XOQ_CERT_META_U64, {7, 0, 0, 0, 0, 0, 0, 0});
    putItem(hand.meta, "note", XOQ_CERT_META_STRING, {'a', 'b', 'c', 'd', 'e'});

    CertPtr cert = load(hand.bytes());
    ASSERT_TRUE(cert);
    EXPECT_EQ(std::string(cert->name), std::string(39, 'n'));
    EXPECT_EQ(cert->enc_key->type, XOQ_ENC_KEY_TYPE_SIG_DILITHIUM);
    EXPECT_EQ(cert->enc_key->last_used, 1700000000);
    EXPECT_EQ(pubBytes(cert->enc_key), hand.pub);
    // With an empty private section the loaded key must have no private half at all, rather than
    // an empty one.
    EXPECT_EQ(cert->enc_key->priv, nullptr);
    EXPECT_EQ(xoq_cert_get_meta_u64(cert.get(), "count"), 7u);
    ASSERT_TRUE(xoq_cert_get_meta(cert.get(), "note"));
    EXPECT_EQ(xoq_cert_get_meta(cert.get(), "note")->length, 5u);

    // saved again it is a public certificate with an empty private section
    hand.version = 1;
    // bytes() now fills the 40th name byte with zero, matching the name as it was cut on loading.
    // Version goes back to 1 because the writer puts its own version there, not the one it read.
    hand.name.resize(39);
    EXPECT_EQ(image(cert.get()), hand.bytes());
}

TEST(CertFile, RoundTripThroughAFile)
{
    TempDir dir;
    CertPtr ca = seededCert("ca", "ca seed");
    CertPtr cert = seededCert("leaf", "leaf seed");
    ASSERT_TRUE(ca && cert);
    ASSERT_EQ(xoq_cert_add_cert_sign(cert.get(), ca.get()), 0);
    const xoq_sign_t *chainSign = cert->pvt->signs->sign;
    // The signature is stored as metadata at its full size, because the checks further down need
    // to read it back from the file.
    xoq_cert_add_meta(cert.get(), "ca", XOQ_CERT_META_SIGN, chainSign,
                      static_cast<uint32_t>(xoq_sign_get_size(chainSign)));
    xoq_cert_add_meta(cert.get(), "owner", XOQ_CERT_META_STRING, "node operator", 13);
    xoq_cert_add_meta_scalar(cert.get(), "serial", XOQ_CERT_META_INT64, uint64_t(-5), 8);
    // The value begins with a zero byte, so the explicit length of 3 is what carries it. Measured
    // as a C string it would be empty.
    xoq_cert_add_meta(cert.get(), "blob", XOQ_CERT_META_CUSTOM, "\0\1\2", 3);
    // a scalar of a length its type does not have travels as the bytes it holds
    xoq_cert_add_meta(cert.get(), "odd", XOQ_CERT_META_INT, "\x01\x02\x03", 3);
    cert->enc_key->last_used = 1234567;

    // The folder save forms the file name from the certificate's name plus ".xcert", so "leaf" has
    // to turn up at this path.
    std::string path = dir / "leaf.xcert";
    ASSERT_EQ(xoq_cert_save_to_folder(cert.get(), dir.path().c_str()), 0);
    CertPtr back(xoq_cert_file_load(path.c_str()));
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->name, "leaf");
    EXPECT_EQ(back->enc_key->last_used, 1234567);
    EXPECT_EQ(pubBytes(back->enc_key), pubBytes(cert->enc_key));
    EXPECT_EQ(privBytes(back->enc_key), privBytes(cert->enc_key));
    // Equal counts rule out extra items in the loaded certificate, and the loop below then
    // compares the five named ones by type and raw bytes.
    ASSERT_EQ(xoq_cert_meta_count(back.get()), xoq_cert_meta_count(cert.get()));
    for (const char *name : {"ca", "owner", "serial", "blob", "odd"}) {
        const xoq_cert_metadata_t *a = xoq_cert_get_meta(cert.get(), name);
        const xoq_cert_metadata_t *b = xoq_cert_get_meta(back.get(), name);
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->type, a->type) << name;
        EXPECT_EQ(Bytes(b->value, b->value + b->length), Bytes(a->value, a->value + a->length))
            << name;
    }
    EXPECT_EQ(xoq_cert_get_meta_int64(back.get(), "serial"), -5);

    // the chain signature kept in the file still proves the CA signed the loaded key
    const xoq_sign_t *kept = xoq_cert_get_meta_sign(back.get(), "ca");
    ASSERT_TRUE(kept);
    // The CA's signature covers the serialized public key, so it verifies only if the loaded key
    // serializes to exactly the same bytes. Note the differing results: verify returns 1 for a
    // good signature, compare returns 0 for a matching signer.
    Bytes pub = pubBytes(back->enc_key);
    EXPECT_EQ(xoq_sign_verify(kept, pub.data(), pub.size()), 1);
    EXPECT_EQ(xoq_cert_compare_with_sign(ca.get(), kept), 0);
    // and the loaded private key signs for the original public key
    xoq_sign_t *fresh = xoq_cert_sign(back.get(), "receipt", 7, 0);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(xoq_cert_compare_with_sign(cert.get(), fresh), 0);
    EXPECT_EQ(xoq_sign_verify(fresh, "receipt", 7), 1);
    // The caller owns the signature returned by xoq_cert_sign and releases it with free.
    std::free(fresh);
}

// Cuts the image at each length from 0 up to one byte short of whole. Lengths below 96 lack a full
// header, while longer ones have a header whose sizes ask for more than is there.
TEST(CertFile, EveryTruncationIsRefused)
{
    CertPtr cert = seededCert("short", "truncation");
    ASSERT_TRUE(cert);
    // This item takes 4 + 1 + 4 + 1 + 3 = 13 bytes, which makes the image 4104 + 13 = 4117 bytes.
    // The last cut leaves 4116, the pair of numbers looked for in the log below.
    xoq_cert_add_meta(cert.get(), "tail", XOQ_CERT_META_STRING, "end", 3);
    Bytes good = image(cert.get());
    CLogCapture log;
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + n);
        EXPECT_FALSE(load(cut)) << "length " << n;
    }
    EXPECT_TRUE(log.contains("(4117 expected, 4116 on disk)"));
    EXPECT_TRUE(log.contains("shorter than its 96-byte header"));
}

// Each case damages a fresh copy of one good image and must be refused with its own message, so a
// refusal for a different reason also fails the test.
TEST(CertFile, DamagedHeadersAreRefused)
{
    CertPtr cert = seededCert("damaged", "damage");
    ASSERT_TRUE(cert);
    // The item takes 8 bytes, which is why the "metadata size + 1" case writes 9. A longer name or
    // value here means changing that number too.
    xoq_cert_add_meta(cert.get(), "k", XOQ_CERT_META_STRING, "v", 1);
    const Bytes good = image(cert.get());
    // Overwrites a little-endian field in place. The image keeps its length, so only the header's
    // claims change.
    auto put = [](Bytes &b, size_t at, uint64_t v, size_t width) {
        for (size_t i = 0; i < width; ++i) {
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    const uint64_t pub = 1196, priv = 2812;
    struct Case {
        const char *what;
        std::function<void(Bytes &)> damage;
        const char *message;
    };
    const Case cases[] = {
        {"file signature", [](Bytes &b) { b[7] ^= 1; }, "Wrong cert signature, corrupted header!"},
        {"version 0", [&](Bytes &b) { put(b, 8, 0, 4); }, "Unrecognizable certificate version"},
        {"negative version", [&](Bytes &b) { put(b, 8, 0x80000000u, 4); },
         "Unrecognizable certificate version"},
        {"public size + 1", [&](Bytes &b) { put(b, 24, pub + 1, 8); }, "Corrupted cert data"},
        {"private size + 1", [&](Bytes &b) { put(b, 32, priv + 1, 8); }, "Corrupted cert data"},
        {"metadata size + 1", [&](Bytes &b) { put(b, 40, 9, 8); }, "Corrupted cert data"},
        {"public size beyond 2^63", [&](Bytes &b) { put(b, 24, UINT64_C(1) << 63, 8); },
         "Corrupted cert data"},
        // sizes whose sum wraps around to the image size
        {"sizes wrapping around",
         [&](Bytes &b) {
             put(b, 24, UINT64_MAX, 8);
             put(b, 32, pub + priv + 7 + 2, 8);
         },
         "Corrupted cert data"},
        {"sign type without key type", [&](Bytes &b) { put(b, 13, 0x0F00, 4); },
         "Unrecognizable certificate sign type 0x0F00"},
        {"unknown sign type", [&](Bytes &b) { put(b, 13, 0xABCD, 4); },
         "Unrecognizable certificate sign type 0xABCD"},
        {"sign type of a scheme not built", [&](Bytes &b) { put(b, 13, 0x0001, 4); },
         "the key sections of \"damaged\" can't be read"},
        // the key sections shifted by one byte: the public key is cut, the private one too long
        {"sections shifted",
         [&](Bytes &b) {
             // One byte moves from the public size to the private size. The total stays the same,
             // so the check of the sizes against the image passes and the refusal has to come from
             // reading the keys.
             put(b, 24, pub - 1, 8);
             put(b, 32, priv + 1, 8);
         },
         "the key sections of \"damaged\" can't be read"},
    };
    for (const Case &c : cases) {
        CLogCapture log;
        Bytes bad = good;
        c.damage(bad);
        EXPECT_FALSE(load(bad)) << c.what;
        EXPECT_TRUE(log.contains(c.message)) << c.what << ": " << log.text();
    }
}

// Each section opens with one good item followed by a tail. The item before a broken tail must be
// kept, and the result is the number of items read, not an error.
TEST(CertFile, MetadataReaderStopsAtTheFirstItemThatDoesNotFit)
{
    Bytes first;
    putItem(first, "first", XOQ_CERT_META_STRING, {'o', 'k'});
    struct Case {
        const char *what;
        Bytes tail;
        size_t items;
    };
    Bytes lengthTooLarge = {'x', 0};
    putLE(lengthTooLarge, 2, 4);
    lengthTooLarge.push_back(XOQ_CERT_META_CUSTOM);
    lengthTooLarge.push_back(9); // one value byte of the two announced
    Bytes oddScalar;
    putItem(oddScalar, "three", XOQ_CERT_META_INT, {1, 2, 3});
    // The broken tails stop at successive fields: "nam" has no terminator, "n" has only 2 of its 4
    // length bytes, and "x" announces 2 value bytes but holds 1. The 3-byte scalar fits the
    // section, so it counts as a second item despite its odd length.
    const Case cases[] = {
        {"nothing more", {}, 1},
        {"unterminated name", {'n', 'a', 'm'}, 1},
        {"name without length", {'n', 0, 1, 0}, 1},
        {"value beyond the section", lengthTooLarge, 1},
        {"3-byte scalar", oddScalar, 2},
    };
    for (const Case &c : cases) {
        Bytes section = first;
        section.insert(section.end(), c.tail.begin(), c.tail.end());
        CertPtr cert(xoq_cert_new("meta"));
        ASSERT_TRUE(cert);
        EXPECT_EQ(xoq_cert_deserialize_meta(cert.get(), section.data(), section.size()),
                  static_cast<int>(c.items))
            << c.what;
        EXPECT_EQ(xoq_cert_meta_count(cert.get()), c.items) << c.what;
        EXPECT_TRUE(xoq_cert_get_meta(cert.get(), "first")) << c.what;
    }
    // the odd scalar keeps its three bytes and reads zero-extended, never beyond
    CertPtr cert(xoq_cert_new("meta"));
    Bytes section = first;
    section.insert(section.end(), oddScalar.begin(), oddScalar.end());
    ASSERT_EQ(xoq_cert_deserialize_meta(cert.get(), section.data(), section.size()), 2);
    ASSERT_EQ(xoq_cert_get_meta(cert.get(), "three")->length, 3u);
    CLogCapture log;
    // The bytes 1, 2, 3 are read little-endian with a zero on top, giving 0x00030201.
    EXPECT_EQ(xoq_cert_get_meta_int(cert.get(), "three"), 0x030201);
}

Bytes intValue(uint32_t v)
{
    Bytes b;
    putLE(b, v, 4);
    return b;
}

// Names laid out so that the visiting order meets them in ascending order: inserted one by one
// into a plain search tree they would make it a chain, and the load quadratic (minutes for
// this many).
TEST(CertFile, MetadataInAnyOrderLoadsWhole)
{
    const size_t n = size_t{1} << 18;
    auto nameOf = [](size_t r) {
        char name[16];
        // Zero padding to seven digits makes the names sort in the same order as their numbers.
        // For n = 262144 no number needs more than six digits, and a name is 8 characters plus the
        // terminator.
        snprintf(name, sizeof name, "m%07zu", r);
        return std::string(name);
    };
    Bytes section;
    for (size_t rank : cert_meta_order::chainRanks(n)) {
        // The value equals the rank in the name, so a lookup shows whether name and value stayed
        // together.
        putItem(section, nameOf(rank), XOQ_CERT_META_INT, intValue(static_cast<uint32_t>(rank)));
    }
    CertPtr cert(xoq_cert_new("crafted"));
    ASSERT_TRUE(cert);
    ASSERT_EQ(xoq_cert_deserialize_meta(cert.get(), section.data(), section.size()),
              static_cast<int>(n));
    EXPECT_EQ(xoq_cert_meta_count(cert.get()), n);
    // Samples 64 names spread over the whole range, from 0 to 258237, instead of looking up all
    // 262144.
    for (size_t r = 0; r < n; r += 4099) {
        EXPECT_EQ(xoq_cert_get_meta_int(cert.get(), nameOf(r).c_str()), static_cast<int32_t>(r));
    }
}

// Items of one name replace each other in the visiting order, not in the image's order: for two
// the first in the image is visited last, for four the fourth.
TEST(CertFile, RepeatedMetadataNamesKeepTheItemVisitedLast)
{
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, uint32_t>> items;
        std::vector<std::pair<std::string, int32_t>> kept;
    };
    const Case cases[] = {
        {"two of one name", {{"x", 1}, {"x", 2}}, {{"x", 1}}},
        {"four of one name", {{"x", 1}, {"x", 2}, {"x", 3}, {"x", 4}}, {{"x", 4}}},
        {"a name around another", {{"a", 1}, {"b", 2}, {"a", 3}}, {{"a", 1}, {"b", 2}}},
    };
    for (const Case &c : cases) {
        Bytes section;
        for (const auto &[name, value] : c.items) {
            putItem(section, name, XOQ_CERT_META_INT, intValue(value));
        }
        CertPtr cert(xoq_cert_new("repeats"));
        // The result counts the items read, repeats included, while the metadata count below
        // covers distinct names. For a, b, a these are 3 and 2.
        ASSERT_EQ(xoq_cert_deserialize_meta(cert.get(), section.data(), section.size()),
                  static_cast<int>(c.items.size()))
            << c.what;
        EXPECT_EQ(xoq_cert_meta_count(cert.get()), c.kept.size()) << c.what;
        for (const auto &[name, value] : c.kept) {
            EXPECT_EQ(xoq_cert_get_meta_int(cert.get(), name.c_str()), value) << c.what;
        }
    }
}

mode_t modeOf(const std::string &path)
{
    // lstat reports on a symbolic link itself rather than its target, which the link test depends
    // on. If the call fails, the zeroed structure yields mode 0 and the test is marked as failed.
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

std::vector<std::string> entries(const TempDir &dir)
{
    std::vector<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
        out.push_back(e.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before being compared with a
    // literal list. Any leftover temporary file would show up in that list.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CertFile, SavedFilesArePutInPlaceWhole)
{
    TempDir dir;
    CertPtr cert = seededCert("modes", "modes");
    ASSERT_TRUE(cert);
    std::string path = dir / "modes.xcert";
    ASSERT_EQ(xoq_cert_file_save(cert.get(), path.c_str()), 0);
    EXPECT_EQ(modeOf(path) & 0777, 0600u); // holds the private key

    // Building the certificate from the public key bytes alone gives one without a private half.
    // Its file may be readable by others (0644) and carries 0xF0 at offset 12.
    CertPtr pub(xoq_cert_new("public"));
    pub->enc_key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM);
    Bytes pubKey = pubBytes(cert->enc_key);
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(pub->enc_key, pubKey.data(), pubKey.size()), 0);
    std::string pubPath = dir / "public.xcert";
    ASSERT_EQ(xoq_cert_file_save(pub.get(), pubPath.c_str()), 0);
    EXPECT_EQ(modeOf(pubPath) & 0777, 0644u);
    // readFile yields plain chars, so the expected value is a char literal too. Where char is
    // signed, the integer 0xF0 would not compare equal.
    EXPECT_EQ(readFile(pubPath)[12], '\xF0');

    // saving over an existing file leaves no temporary file behind
    ASSERT_EQ(xoq_cert_file_save(cert.get(), path.c_str()), 0);
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"modes.xcert", "public.xcert"}));
}

// Goes through failures at different stages: -4 when the image cannot be built, -2 when the file
// cannot be opened or put in place. After each, the folder must hold neither a changed file nor a
// temporary one.
TEST(CertFile, FailedSavesKeepTheOldFile)
{
    TempDir dir;
    CertPtr cert = seededCert("keep", "keep");
    ASSERT_TRUE(cert);
    std::string path = dir / "keep.xcert";
    ASSERT_EQ(xoq_cert_file_save(cert.get(), path.c_str()), 0);
    const std::string before = readFile(path);

    CLogCapture log;
    // A certificate without a key has nothing to serialize, so the save must fail before it
    // touches the existing file of that name.
    CertPtr empty(xoq_cert_new("keep"));
    EXPECT_EQ(xoq_cert_file_save(empty.get(), path.c_str()), -4);
    EXPECT_EQ(readFile(path), before);
    EXPECT_TRUE(log.contains("Can't serialize certificate in memory"));

    // a folder in the file's place cannot be replaced
    std::filesystem::create_directory(dir / "taken.xcert");
    EXPECT_EQ(xoq_cert_file_save(cert.get(), (dir / "taken.xcert").c_str()), -2);
    EXPECT_EQ(xoq_cert_file_save(cert.get(), (dir / "missing/keep.xcert").c_str()), -2);
    EXPECT_TRUE(log.contains("Can't open file '" + (dir / "missing/keep.xcert") +
                             "' for write: No such file or directory"));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"keep.xcert", "taken.xcert"}));
}

// A write cut short (here by a file-size limit, as a full disk would) leaves the old file whole.
TEST(CertFile, ShortWriteKeepsTheOldFile)
{
    TempDir dir;
    CertPtr small(xoq_cert_new("short"));
    CertPtr big = seededCert("short", "short write");
    ASSERT_TRUE(small && big);
    small->enc_key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM);
    Bytes pub = pubBytes(big->enc_key);
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(small->enc_key, pub.data(), pub.size()), 0);
    std::string path = dir / "short.xcert";
    ASSERT_EQ(xoq_cert_file_save(small.get(), path.c_str()), 0);
    const std::string before = readFile(path);

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit cut = old;
    // The public-only file has 96 + 1196 = 1292 bytes, so the limit is 1392. That lies below the
    // 4104 bytes of the full certificate, and its write stops partway. Only the soft limit is
    // lowered, so it can be raised again afterwards.
    cut.rlim_cur = before.size() + 100;
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit returns an
    // error that the save can report.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
    CLogCapture log;
    int rc = xoq_cert_file_save(big.get(), path.c_str());
    // Limit and signal handler apply to the whole process, so both are restored before any result
    // is checked and before later tests write files.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(rc, -3);
    EXPECT_TRUE(log.contains("Can't write 4104 bytes on disk (processed only " +
                             std::to_string(before.size() + 100) + ")!"));
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"short.xcert"}));
}

TEST(CertFile, SymbolicLinkIsReplacedNotFollowed)
{
    TempDir dir;
    CertPtr cert = seededCert("link", "link");
    ASSERT_TRUE(cert);
    std::string victim = dir.write("victim", "precious");
    std::string path = dir / "link.xcert";
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    ASSERT_EQ(xoq_cert_file_save(cert.get(), path.c_str()), 0);
    EXPECT_EQ(readFile(victim), "precious");
    // The path must now be a regular file of its own: the link was replaced, and the file it
    // pointed to keeps its content.
    EXPECT_TRUE(S_ISREG(modeOf(path)));
    EXPECT_EQ(readFile(path).size(), 4104u);
}

TEST(CertFile, NamesThatWouldLeaveTheFolderAreRefused)
{
    TempDir dir;
    // Saving goes into a folder inside the temporary one, so a file written through "../outside"
    // would land in the outer folder, where the listing at the end would show it.
    std::filesystem::create_directory(dir / "inner");
    std::string inner = dir / "inner";
    CertPtr source = seededCert("x", "names");
    ASSERT_TRUE(source);
    CLogCapture log;
    for (const char *name : {"", ".", "..", "../outside", "a/b", "a\\b"}) {
        CertPtr cert(xoq_cert_new(name));
        cert->enc_key = xoq_enc_key_dup(source->enc_key);
        if (!cert->enc_key) { // keys whose halves hold structures are not copied byte-wise
            // The certificate needs some key, because one without a key fails to save for that
            // reason alone. Which key it is does not matter here.
            cert->enc_key =
                xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0, "n", 1, 0);
        }
        EXPECT_EQ(xoq_cert_save_to_folder(cert.get(), inner.c_str()), -2) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "inner"));
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"inner"}));
}

TEST(CertFile, LoadRefusesWhatIsNoCertificateFile)
{
    TempDir dir;
    CLogCapture log;
    EXPECT_FALSE(xoq_cert_file_load((dir / "missing.xcert").c_str()));
    EXPECT_FALSE(xoq_cert_file_load(dir.path().c_str()));
    std::string huge = dir / "huge.xcert";
    // truncate extends the empty file to one byte past the limit, 67108864 + 1, without writing 64
    // MiB of data.
    ASSERT_EQ(truncate(dir.write("huge.xcert", "").c_str(), XOQ_CERT_FILE_MAX_SIZE + 1), 0);
    EXPECT_FALSE(xoq_cert_file_load(huge.c_str()));
    EXPECT_TRUE(log.contains("Can't read 67108865 bytes from the disk!"));
}

TEST(CertFile, GenerateSavesTheCertificate)
{
    TempDir dir;
    std::string path = dir / "gen.xcert";
    CertPtr cert(xoq_cert_generate("gen", path.c_str(), XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    ASSERT_TRUE(cert);
    CertPtr back(xoq_cert_file_load(path.c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(pubBytes(back->enc_key), pubBytes(cert->enc_key));

    CLogCapture log;
    // The key can be generated here but its folder does not exist. The failed save must make the
    // whole call return null.
    EXPECT_FALSE(
        xoq_cert_generate("lost", (dir / "no/lost.xcert").c_str(), XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    EXPECT_TRUE(log.contains("Can't save certificate to the file!"));
    // A certificate that could not be saved must not stay findable by name either.
    EXPECT_EQ(xoq_cert_find_registered("lost"), nullptr);
    EXPECT_FALSE(xoq_cert_generate("none", path.c_str(), 9)); // an unassigned key type
    EXPECT_TRUE(log.contains("Can't generate certificat in memory!"));
}

} // namespace
