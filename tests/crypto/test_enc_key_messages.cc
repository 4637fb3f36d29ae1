// The messages the key framework and the session ciphers log on their refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"

using enc_test::KeyPtr;

namespace {

// Counts occurrences by restarting the search one character after each hit, so overlapping ones
// count too: "aa" is found twice in "aaa".
size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        n++;
    }
    return n;
}

// Gives each case a key of its own, freed when its KeyPtr goes out of scope, so no case depends on
// state left by another.
KeyPtr made(int type)
{
    return KeyPtr(xoq_enc_key_new_generate(type, "kex", 3, "seed", 4, 32));
}

// The action provokes one refusal and drops the result; the log is what gets judged.
struct MessageCase {
    const char *message;
    std::function<void()> action;
};

const std::vector<MessageCase> &cases()
{
    // Built once on the first call. The lambdas capture nothing and make their own keys and
    // buffers, so they can safely outlive this function.
    static const std::vector<MessageCase> all = {
        {"delete callback is null. Can be leak memory!",
         [] { xoq_enc_key_delete(xoq_enc_key_new(9)); }},
        {"enc_out_size not realize for current key type",
         [] { (void)xoq_enc_key_get_enc_size(made(XOQ_ENC_KEY_TYPE_MSRLN).get(), 1); }},
        {"dec_out_size not realize for current key type",
         [] { (void)xoq_enc_key_get_dec_size(made(XOQ_ENC_KEY_TYPE_MSRLN).get(), 1); }},
        {"name was not set for key type 12", [] { (void)xoq_enc_key_type_name(12); }},
        {"no key type with name bf_cbc", [] { (void)xoq_enc_key_type_find("bf_cbc"); }},
        {"Key can't be deserealize. buf_size(34855) != sizeof (xoq_enc_key_serealize_t)(34856)",
         [] {
             // One byte short of the record size; the message must quote both numbers.
             std::vector<uint8_t> rec(34855);
             EXPECT_EQ(xoq_enc_key_deserialize(rec.data(), rec.size()), nullptr);
         }},
        {"Public key is NULL",
         [] {
             KeyPtr k = made(XOQ_ENC_KEY_TYPE_BF_CBC);
             EXPECT_EQ(xoq_enc_key_serialize_pub_key(k.get(), nullptr), nullptr);
         }},
        {"blowfish_cbc encryption pt cannot be 0 bytes",
         [] {
             // The input pointer is valid, so the zero length alone causes the refusal.
             KeyPtr k = made(XOQ_ENC_KEY_TYPE_BF_CBC);
             void *out = nullptr;
             (void)k->enc(k.get(), "x", 0, &out);
         }},
        {"blowfish_cbc fast_encryption too small buf_out_size, 23 < 24",
         [] {
             KeyPtr k = made(XOQ_ENC_KEY_TYPE_BF_CBC);
             // Five bytes need 24: the 8-byte IV and 16 bytes of padded body. The buffer is one
             // byte short.
             uint8_t out[23];
             (void)k->enc_na(k.get(), "12345", 5, out, sizeof(out));
         }},
        {"blowfish_cbc decryption size_in ct with iv must be more than 2*8 bytes",
         [] { (void)xoq_enc_key_get_dec_size(made(XOQ_ENC_KEY_TYPE_BF_CBC).get(), 16); }},
        {"blowfish_cbc fast_decryption too small buf_out_size or not 8*k",
         [] {
             KeyPtr k = made(XOQ_ENC_KEY_TYPE_BF_CBC);
             // 17 bytes pass the minimum of more than 16 but are not a multiple of 8, and the
             // output is large enough, so the block check is what refuses.
             uint8_t in[17] = {}, out[32];
             (void)k->dec_na(k.get(), in, sizeof(in), out, sizeof(out));
         }},
        {"blowfish_ofb decryption ct with iv must be more than 8 bytes",
         [] {
             KeyPtr k = made(XOQ_ENC_KEY_TYPE_BF_OFB);
             // Eight bytes are just the IV, with no ciphertext behind it.
             uint8_t in[8] = {};
             void *out = nullptr;
             (void)k->dec(k.get(), in, sizeof(in), &out);
         }},
        {"Bad in size",
         [] {
             KeyPtr k = made(XOQ_ENC_KEY_TYPE_IAES);
             uint8_t in[17] = {}, out[32];
             (void)k->dec_na(k.get(), in, sizeof(in), out, sizeof(out));
         }},
        {"Bad in data size",
         [] {
             KeyPtr k = made(XOQ_ENC_KEY_TYPE_IAES);
             // The same 17 bytes, not a multiple of the 16-byte block, give a different message in
             // the allocating call than in dec_na above.
             uint8_t in[17] = {};
             void *out = nullptr;
             (void)k->dec(k.get(), in, sizeof(in), &out);
         }},
        {"buf_out_size less than expected encrypt out size data",
         [] {
             KeyPtr k = made(XOQ_ENC_KEY_TYPE_IAES);
             // Three bytes pad to one 16-byte block, so 15 is one too few.
             uint8_t out[15];
             (void)k->enc_na(k.get(), "abc", 3, out, sizeof(out));
         }},
    };
    return all;
}

TEST(KeyMessages, EachRefusalLogsItsMessageOnce)
{
    for (const auto &c : cases()) {
        SCOPED_TRACE(c.message);
        // The capture opens before the action, so messages from creating and deleting the key are
        // recorded too. Requiring exactly one hit catches a missing message as well as one logged
        // twice.
        xoq_test::CLogCapture log;
        c.action();
        EXPECT_EQ(count(log.text(), c.message), 1u) << log.text();
    }
}

TEST(KeyMessages, ForgedTrailerAndPaddingWarnings)
{
    // An all-zero IAES key and IV: a block of 0x10 bytes ending in 0x20 claims 32 pad bytes.
    KeyPtr iaes(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_IAES));
    std::vector<uint8_t> block(16, 0x10);
    block[15] = 0x20;
    uint8_t ct[32], out[32];
    // The forged block is encrypted as ordinary data, so the library adds a genuine padding block
    // after it, 32 bytes in all.
    ASSERT_EQ(iaes->enc_na(iaes.get(), block.data(), 16, ct, sizeof(ct)), 32u);
    xoq_test::CLogCapture log;
    // Passing just the first 16 bytes cuts off the genuine padding. The forged block becomes the
    // last one, and its final byte 0x20 is read as a pad count of 32, more than the whole message.
    EXPECT_EQ(iaes->dec_na(iaes.get(), ct, 16, out, sizeof(out)), 0u);
    EXPECT_EQ(count(log.text(),
                    "xoq_enc_iaes256_cbc_decrypt_fast: padding size is 32 while whole message is "
                    "just 16"),
              1u)
        << log.text();
}

} // namespace
