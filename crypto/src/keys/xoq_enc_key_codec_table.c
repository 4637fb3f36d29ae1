/* Per-type facts for copying and serialising keys. A type without an entry keeps plain bytes of
 * any size. Structured types stay refused until their writers and readers are filled in. */
#include "xoq_enc_key_codec.h"
#include "xoq_enc_sig_bliss.h"
#include "xoq_enc_sig_dilithium.h"
#include "xoq_enc_sig_picnic.h"
#include "xoq_picnic.h"
#include "xoq_enc_sig_tesla.h"
#include "xoq_enc_sig_ringct20.h"

/* clang-format off */
static const xoq_enc_key_codec_t codec_table[XOQ_ENC_KEY_TYPE_COUNT] = {
    [XOQ_ENC_KEY_TYPE_IAES] = { .fixed_sizes = true, .priv_size = 32, .inheritor_size = 16 },

    [XOQ_ENC_KEY_TYPE_OAES] = { .fixed_sizes = true, .inheritor_size = 328 },

    [XOQ_ENC_KEY_TYPE_BF_CBC] = { .fixed_sizes = true, .priv_size = 4168 },

    [XOQ_ENC_KEY_TYPE_BF_OFB] = { .fixed_sizes = true, .priv_size = 4168 },

    [XOQ_ENC_KEY_TYPE_GOST_OFB] = { .fixed_sizes = true, .priv_size = 32 },

    [XOQ_ENC_KEY_TYPE_KUZN_OFB] = { .fixed_sizes = true, .priv_size = 32 },

    [XOQ_ENC_KEY_TYPE_SALSA2012] = { .fixed_sizes = true, .priv_size = 32 },

    [XOQ_ENC_KEY_TYPE_SEED_OFB] = { .fixed_sizes = true, .priv_size = 16 },

    [XOQ_ENC_KEY_TYPE_NEWHOPE_CPA_KEM] = { .holds_pointers = true },

    /* Plain records; anything shorter would be read past its end by the pair check. */
    [XOQ_ENC_KEY_TYPE_PICNIC] = {
        .fixed_sizes = true,
        .priv_size = PICNIC_PRIVATE_RECORD_SIZE,
        .pub_size = PICNIC_PUBLIC_RECORD_SIZE,
        .inheritor_size = XOQ_ENC_SIG_PICNIC_INHERITOR_SIZE,
        .refresh = xoq_enc_sig_picnic_refresh,
    },

    [XOQ_ENC_KEY_TYPE_SIG_BLISS] = {
        .holds_pointers = true,
        .write_priv = xoq_enc_sig_bliss_write_private_key,
        .write_pub = xoq_enc_sig_bliss_write_public_key,
        .write_sign = xoq_enc_sig_bliss_write_signature,
        .read_priv = xoq_enc_sig_bliss_read_private_key,
        .read_pub = xoq_enc_sig_bliss_read_public_key,
        .read_sign = xoq_enc_sig_bliss_read_signature,
        .free_priv = xoq_enc_sig_bliss_free_private_key,
        .free_pub = xoq_enc_sig_bliss_free_public_key,
        .free_sign = xoq_enc_sig_bliss_free_signature,
        .priv_object_size = sizeof(bliss_private_key_t),
        .pub_object_size = sizeof(bliss_public_key_t),
        .sign_object_size = sizeof(bliss_signature_t),
    },

    [XOQ_ENC_KEY_TYPE_SIG_TESLA] = {
        .holds_pointers = true,
        .write_priv = xoq_enc_sig_tesla_write_private_key,
        .write_pub = xoq_enc_sig_tesla_write_public_key,
        .write_sign = xoq_enc_sig_tesla_write_signature,
        .read_priv = xoq_enc_sig_tesla_read_private_key,
        .read_pub = xoq_enc_sig_tesla_read_public_key,
        .read_sign = xoq_enc_sig_tesla_read_signature,
        .free_priv = xoq_enc_sig_tesla_free_private_key,
        .free_pub = xoq_enc_sig_tesla_free_public_key,
        .free_sign = xoq_enc_sig_tesla_free_signature,
        .priv_object_size = sizeof(tesla_private_key_t),
        .pub_object_size = sizeof(tesla_public_key_t),
        .sign_object_size = sizeof(tesla_signature_t),
    },

    [XOQ_ENC_KEY_TYPE_SIG_DILITHIUM] = {
        .holds_pointers = true,
        .write_priv = xoq_enc_sig_dilithium_write_private_key,
        .write_pub = xoq_enc_sig_dilithium_write_public_key,
        .write_sign = xoq_enc_sig_dilithium_write_signature,
        .read_priv = xoq_enc_sig_dilithium_read_private_key,
        .read_pub = xoq_enc_sig_dilithium_read_public_key,
        .read_sign = xoq_enc_sig_dilithium_read_signature,
        .free_priv = xoq_enc_sig_dilithium_free_private_key,
        .free_pub = xoq_enc_sig_dilithium_free_public_key,
        .free_sign = xoq_enc_sig_dilithium_free_signature,
        .priv_object_size = sizeof(dilithium_priv_key_obj_t),
        .pub_object_size = sizeof(dilithium_pub_key_obj_t),
        .sign_object_size = sizeof(dilithium_sig_obj_t),
    },

    [XOQ_ENC_KEY_TYPE_SIG_RINGCT20] = {
        .holds_pointers = true,
        .write_priv = xoq_enc_sig_ringct20_write_private_key,
        .write_pub = xoq_enc_sig_ringct20_write_public_key,
        .write_sign = xoq_enc_sig_ringct20_write_signature,
        .read_priv = xoq_enc_sig_ringct20_read_private_key,
        .read_pub = xoq_enc_sig_ringct20_read_public_key,
        .read_sign = xoq_enc_sig_ringct20_read_signature,
        .free_priv = xoq_enc_sig_ringct20_free_private_key,
        .free_pub = xoq_enc_sig_ringct20_free_public_key,
        .free_sign = xoq_enc_sig_ringct20_free_signature,
        .priv_object_size = sizeof(ringct20_key_t),
        .pub_object_size = sizeof(ringct20_key_t),
        .sign_object_size = sizeof(ringct20_signature_t),
    },
};
/* clang-format on */

const xoq_enc_key_codec_t *xoq_enc_key_codec_get(int32_t type)
{
    /* The bounds match the length of codec_table, so a number read from outside cannot index past
       it. */
    if (type < 0 || type >= XOQ_ENC_KEY_TYPE_COUNT) {
        return NULL;
    }
    /* A type not listed in the table still gets a non-NULL entry. The initialiser zero-fills it,
       so its flags are false, its sizes 0 and its function pointers NULL; callers must test the
       field they need, as xoq_enc_key_update does with refresh, and not take a non-NULL result to
       mean the type was listed. */
    return &codec_table[type];
}

/* An absent part is accepted for any type. When the table leaves a size out, fixed is 0 and both
   tests reduce to size == 0, so that part must be empty. */
static bool size_fits(uint64_t fixed, uint64_t size)
{
    return size == 0 || size == fixed;
}

/* codec must not be NULL, as it is read at once; a caller holding a type number from outside has
   to check the lookup result first. */
bool xoq_enc_key_codec_sizes_fit(const xoq_enc_key_codec_t *codec, uint64_t priv_size,
                                 uint64_t pub_size, uint64_t inheritor_size)
{
    /* Without fixed_sizes any combination passes. That includes the types marked holds_pointers,
       so a true result does not mean their bytes may be copied; that flag has to be tested
       separately. */
    if (!codec->fixed_sizes) {
        return true;
    }
    /* The three parts are checked independently. For XOQ_ENC_KEY_TYPE_IAES, with 32 for priv,
       nothing for pub and 16 for inheritor, the sizes (32, 0, 16) and (32, 0, 0) fit, while (31,
       0, 16) and (32, 1, 16) do not. Since (0, 0, 0) fits as well, a true result does not show
       that the key is complete; code that needs a part must check that it is present. */
    return size_fits(codec->priv_size, priv_size) && size_fits(codec->pub_size, pub_size) &&
           size_fits(codec->inheritor_size, inheritor_size);
}
