/* The key-type table. Each built type contributes one header declaring its operations and one
 * row below; a row left as { NULL } is an unassigned number, or a type not built yet, and
 * behaves as unassigned. Slots not named in a row are NULL. */
#include "xoq_enc_key.h"

#include "xoq_enc_bf.h"
#include "xoq_enc_defeo.h"
#include "xoq_enc_gost.h"
#include "xoq_enc_iaes.h"
#include "xoq_enc_msrln.h"
#include "xoq_enc_newhope.h"
#include "xoq_enc_oaes.h"
#include "xoq_enc_seed.h"
#include "xoq_salsa2012.h"
#include "xoq_enc_sig_bliss.h"
#include "xoq_enc_sig_dilithium.h"
#include "xoq_enc_sig_picnic.h"
#include "xoq_enc_sig_tesla.h"
#include "xoq_enc_sig_ringct20.h"

/* clang-format off */
const xoq_enc_key_type_row_t xoq_enc_key_type_table[XOQ_ENC_KEY_TYPE_COUNT] = {
    [XOQ_ENC_KEY_TYPE_IAES] = {
        .name = "IAES",
        .enc = xoq_enc_iaes256_cbc_encrypt,
        .dec = xoq_enc_iaes256_cbc_decrypt,
        .enc_na = xoq_enc_iaes256_cbc_encrypt_fast,
        .dec_na = xoq_enc_iaes256_cbc_decrypt_fast,
        .enc_out_size = xoq_enc_iaes_enc_out_size,
        .dec_out_size = xoq_enc_iaes_dec_out_size,
        .init = xoq_enc_iaes_key_new,
        .generate = xoq_enc_iaes_key_generate,
        .delete_key = xoq_enc_iaes_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_OAES] = {
        .name = "OAES",
        .enc = xoq_enc_oaes_encrypt,
        .dec = xoq_enc_oaes_decrypt,
        .enc_na = xoq_enc_oaes_encrypt_fast,
        .dec_na = xoq_enc_oaes_decrypt_fast,
        .enc_out_size = xoq_enc_oaes_encrypt_size,
        .dec_out_size = xoq_enc_oaes_decrypt_size,
        .init = xoq_enc_oaes_key_new,
        .generate = xoq_enc_oaes_key_generate,
        .delete_key = xoq_enc_oaes_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_BF_CBC] = {
        .name = "BF_CBC",
        .enc = xoq_enc_bf_cbc_encrypt,
        .dec = xoq_enc_bf_cbc_decrypt,
        .enc_na = xoq_enc_bf_cbc_encrypt_fast,
        .dec_na = xoq_enc_bf_cbc_decrypt_fast,
        .enc_out_size = xoq_enc_bf_cbc_enc_out_size,
        .dec_out_size = xoq_enc_bf_cbc_dec_out_size,
        .init = xoq_enc_bf_cbc_key_new,
        .generate = xoq_enc_bf_key_generate,
        .delete_key = xoq_enc_bf_key_delete,
        .enc_na_batch = xoq_enc_bf_cbc_encrypt_batch,
    },

    [XOQ_ENC_KEY_TYPE_BF_OFB] = {
        .name = "BF_OFB",
        .enc = xoq_enc_bf_ofb_encrypt,
        .dec = xoq_enc_bf_ofb_decrypt,
        .enc_na = xoq_enc_bf_ofb_encrypt_fast,
        .dec_na = xoq_enc_bf_ofb_decrypt_fast,
        .enc_out_size = xoq_enc_bf_ofb_enc_out_size,
        .dec_out_size = xoq_enc_bf_ofb_dec_out_size,
        .init = xoq_enc_bf_ofb_key_new,
        .generate = xoq_enc_bf_key_generate,
        .delete_key = xoq_enc_bf_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_GOST_OFB] = {
        .name = "GOST_OFB",
        .enc = xoq_enc_gost_ofb_encrypt,
        .dec = xoq_enc_gost_ofb_decrypt,
        .enc_na = xoq_enc_gost_ofb_encrypt_fast,
        .dec_na = xoq_enc_gost_ofb_decrypt_fast,
        .enc_out_size = xoq_enc_gost_ofb_enc_out_size,
        .dec_out_size = xoq_enc_gost_ofb_dec_out_size,
        .init = xoq_enc_gost_ofb_key_new,
        .generate = xoq_enc_gost_key_generate,
        .delete_key = xoq_enc_gost_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_KUZN_OFB] = {
        .name = "KUZN_OFB",
        .enc = xoq_enc_kuzn_ofb_encrypt,
        .dec = xoq_enc_kuzn_ofb_decrypt,
        .enc_na = xoq_enc_kuzn_ofb_encrypt_fast,
        .dec_na = xoq_enc_kuzn_ofb_decrypt_fast,
        .enc_out_size = xoq_enc_kuzn_ofb_enc_out_size,
        .dec_out_size = xoq_enc_kuzn_ofb_dec_out_size,
        .init = xoq_enc_kuzn_ofb_key_new,
        .generate = xoq_enc_gost_key_generate,
        .delete_key = xoq_enc_gost_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_SALSA2012] = {
        .name = "SALSA2012",
        .enc = xoq_enc_salsa2012_encrypt,
        .dec = xoq_enc_salsa2012_decrypt,
        .enc_na = xoq_enc_salsa2012_encrypt_fast,
        .dec_na = xoq_enc_salsa2012_decrypt_fast,
        .enc_out_size = xoq_enc_salsa2012_enc_out_size,
        .dec_out_size = xoq_enc_salsa2012_dec_out_size,
        .init = xoq_enc_salsa2012_key_new,
        .generate = xoq_enc_salsa2012_key_generate,
        .delete_key = xoq_enc_salsa2012_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_SEED_OFB] = {
        .name = "SEED_OFB",
        .enc = xoq_enc_seed_ofb_encrypt,
        .dec = xoq_enc_seed_ofb_decrypt,
        .enc_na = xoq_enc_seed_ofb_encrypt_fast,
        .dec_na = xoq_enc_seed_ofb_decrypt_fast,
        .enc_out_size = xoq_enc_seed_ofb_enc_out_size,
        .dec_out_size = xoq_enc_seed_ofb_dec_out_size,
        .init = xoq_enc_seed_key_new,
        .generate = xoq_enc_seed_key_generate,
        .delete_key = xoq_enc_seed_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_NEWHOPE_CPA_KEM] = {
        .name = "NEWHOPE_CPA_KEM",
        .bob_shared_key = xoq_enc_newhope_bob_shared_key,
        .alice_shared_key = xoq_enc_newhope_alice_shared_key,
        .init = xoq_enc_newhope_key_init,
        .generate = xoq_enc_newhope_key_generate,
        .delete_key = xoq_enc_newhope_key_delete,
    },

    [9] = { .name = NULL }, /* unassigned */

    [XOQ_ENC_KEY_TYPE_DEFEO] = {
        .name = "DEFEO",
        .bob_shared_key = xoq_enc_defeo_bob_shared_key,
        .alice_shared_key = xoq_enc_defeo_alice_shared_key,
        .init = xoq_enc_defeo_key_init,
        .generate = xoq_enc_defeo_key_generate,
        .delete_key = xoq_enc_defeo_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_MSRLN] = {
        .name = "MSRLN",
        .bob_shared_key = xoq_enc_msrln_bob_shared_key,
        .alice_shared_key = xoq_enc_msrln_alice_shared_key,
        .init = xoq_enc_msrln_key_init,
        .from_public_data = xoq_enc_msrln_key_from_public_data,
        .generate = xoq_enc_msrln_key_generate,
        .delete_key = xoq_enc_msrln_key_delete,
    },

    [12] = { .name = NULL }, /* 12 to 18 unassigned */
    [13] = { .name = NULL },
    [14] = { .name = NULL },
    [15] = { .name = NULL },
    [16] = { .name = NULL },
    [17] = { .name = NULL },
    [18] = { .name = NULL },

    [XOQ_ENC_KEY_TYPE_PICNIC] = {
        .name = "PICNIC",
        .enc_na = xoq_enc_sig_picnic_sign,
        .dec_na = xoq_enc_sig_picnic_verify,
        /* this row answers its largest signature size here */
        .public_key_size = xoq_enc_picnic_sign_size,
        .init = xoq_enc_sig_picnic_key_new,
        .generate = xoq_enc_sig_picnic_key_new_generate,
        .delete_key = xoq_enc_sig_picnic_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_SIG_BLISS] = {
        .name = "SIG_BLISS",
        .sign = xoq_enc_sig_bliss_sign,
        .verify = xoq_enc_sig_bliss_verify,
        .make_public_key = xoq_enc_sig_bliss_make_public_key,
        .public_key_size = xoq_enc_sig_bliss_public_key_size,
        .init = xoq_enc_sig_bliss_key_new,
        .generate = xoq_enc_sig_bliss_key_new_generate,
        .delete_key = xoq_enc_sig_bliss_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_SIG_TESLA] = {
        .name = "SIG_TESLA",
        .enc_na = xoq_enc_sig_tesla_sign,
        .dec_na = xoq_enc_sig_tesla_verify,
        .init = xoq_enc_sig_tesla_key_new,
        .generate = xoq_enc_sig_tesla_key_new_generate,
        .delete_key = xoq_enc_sig_tesla_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_SIG_DILITHIUM] = {
        .name = "SIG_DILITHIUM",
        .enc_na = xoq_enc_sig_dilithium_sign_data,
        .dec_na = xoq_enc_sig_dilithium_verify_data,
        .init = xoq_enc_sig_dilithium_key_init,
        .generate = xoq_enc_sig_dilithium_key_generate,
        .delete_key = xoq_enc_sig_dilithium_key_delete,
    },

    [XOQ_ENC_KEY_TYPE_SIG_RINGCT20] = {
        .name = "SIG_RINGCT20",
        .enc_na = xoq_enc_sig_ringct20_sign,
        .dec_na = xoq_enc_sig_ringct20_verify,
        .sign_with_key_list = xoq_enc_sig_ringct20_verify_with_list,
        .init = xoq_enc_sig_ringct20_key_new,
        .generate = xoq_enc_sig_ringct20_key_new_generate,
        .delete_key = xoq_enc_sig_ringct20_key_delete,
    },
};
/* clang-format on */
