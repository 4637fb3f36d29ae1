/*
 * Maps signature indexes to key type codes and back through one table, whose order must match the
 * XoqSignType values.
 */
#include "xoq_sign_type.h"

#include "xoq_enc_key.h"

/* clang-format off */
static const int32_t s_keyTypes[] = {
    XOQ_ENC_KEY_TYPE_SIG_TESLA,     // XoqSignType::Tesla
    XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, // XoqSignType::Dilithium
    XOQ_ENC_KEY_TYPE_SIG_BLISS,     // XoqSignType::Bliss
    XOQ_ENC_KEY_TYPE_PICNIC,        // XoqSignType::Picnic
};
/* clang-format on */

int32_t xoqSignTypeToKeyType(int index)
{
    // Valid indexes are 0 to 3; -1 or 4 gives 0.
    if (index < 0 || index >= int(sizeof s_keyTypes / sizeof s_keyTypes[0])) {
        return 0;
    }
    return s_keyTypes[index];
}

int xoqSignTypeFromKeyType(int32_t keyType)
{
    for (int i = 0; i < int(sizeof s_keyTypes / sizeof s_keyTypes[0]); ++i) {
        if (s_keyTypes[i] == keyType) {
            return i;
        }
    }
    // Not 0, which is the index of the first entry.
    return -1;
}
