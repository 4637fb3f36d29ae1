/* Sign type codes, their names and their key types. */
#include <string.h>

#include "xoq_log.h"
#include "xoq_sign.h"

/* Translates between signature type codes, names and key types by linear search in one table, so a
   new type needs just one new row here. The multi-signature rows have a code and a name but 0 as
   key type. Lookups that find nothing return an undefined code, 0 or a fixed string. */
static const struct {
    uint32_t code;
    const char *name;
    int32_t key_type; /* 0: none */
} sign_types[] = {
    {XOQ_SIGN_TYPE_BLISS, "sig_bliss", XOQ_ENC_KEY_TYPE_SIG_BLISS},
    {XOQ_SIGN_TYPE_TESLA, "sig_tesla", XOQ_ENC_KEY_TYPE_SIG_TESLA},
    {XOQ_SIGN_TYPE_PICNIC, "sig_picnic", XOQ_ENC_KEY_TYPE_PICNIC},
    {XOQ_SIGN_TYPE_DILITHIUM, "sig_dil", XOQ_ENC_KEY_TYPE_SIG_DILITHIUM},
    {XOQ_SIGN_TYPE_MULTI, "sig_multi", 0},
    {XOQ_SIGN_TYPE_MULTI2, "sig_multi2", 0},
};

#define SIGN_TYPE_COUNT (sizeof sign_types / sizeof sign_types[0])

uint32_t xoq_sign_type_from_key_type(int32_t key_type)
{
    for (size_t i = 0; i < SIGN_TYPE_COUNT; ++i) {
        /* Rows without a key type are skipped; otherwise a key_type of 0 would match sig_multi. */
        if (sign_types[i].key_type != 0 && sign_types[i].key_type == key_type) {
            return sign_types[i].code;
        }
    }
    return XOQ_SIGN_TYPE_UNDEFINED;
}

/* A result of 0 covers both an unknown code and a multi-signature type. */
int32_t xoq_sign_type_to_key_type(uint32_t sign_type)
{
    for (size_t i = 0; i < SIGN_TYPE_COUNT; ++i) {
        if (sign_types[i].code == sign_type) {
            return sign_types[i].key_type;
        }
    }
    return 0;
}

const char *xoq_sign_type_to_str(uint32_t sign_type)
{
    for (size_t i = 0; i < SIGN_TYPE_COUNT; ++i) {
        if (sign_types[i].code == sign_type) {
            return sign_types[i].name;
        }
    }
    return "UNDEFINED";
}

uint32_t xoq_sign_type_from_str(const char *str)
{
    /* A NULL str ends the loop before strcmp can read it and falls through to the warning. */
    for (size_t i = 0; str && i < SIGN_TYPE_COUNT; ++i) {
        if (strcmp(str, sign_types[i].name) == 0) {
            return sign_types[i].code;
        }
    }
    xoq_log_write("xoq_sign", XOQ_LOG_WARNING, "Wrong sign type string \"%s\"",
                  str ? str : "(null)");
    return XOQ_SIGN_TYPE_UNDEFINED;
}
