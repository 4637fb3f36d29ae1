/* DEFEO public keys from outside: both agreement slots refuse every size but 564 before reading
 * a byte, and the reader behind them takes any 564 bytes and gives back fully reduced points that
 * read back to themselves. Past the reader the exchange is fixed-shape arithmetic whose memory
 * use does not depend on the bytes, so the input stops at the curve it describes. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_defeo.h"
#include "xoq_enc_key.h"
#include "xoq_fuzz.h"
#include "xoq_sidh.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t curve[XOQ_SIDH_SHARED_BYTES], again[XOQ_SIDH_SHARED_BYTES];
    uint8_t points[XOQ_SIDH_PUBLIC_KEY_BYTES], points2[XOQ_SIDH_PUBLIC_KEY_BYTES];
    const int read = xoq_sidh_public_key_curve(data, size, curve, points);
    if ((read == 0) != (size == XOQ_SIDH_PUBLIC_KEY_BYTES)) {
        abort();
    }
    if (read != 0) {
        xoq_enc_key_t *key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_DEFEO);
        uint8_t priv[XOQ_SIDH_PRIVATE_KEY_BYTES] = {0};
        void *answer = NULL;
        if (!key || key->bob_shared_key(key, data, size, &answer) != XOQ_ENC_DEFEO_ERR_SIZE ||
            answer || key->priv_size != 0 ||
            key->alice_shared_key(key, priv, size, data) != XOQ_ENC_DEFEO_ERR_SIZE) {
            abort();
        }
        xoq_enc_key_delete(key);
        return 0;
    }
    if (xoq_sidh_public_key_curve(points, sizeof points, again, points2) != 0 ||
        memcmp(points, points2, sizeof points) != 0 || memcmp(curve, again, sizeof curve) != 0) {
        abort();
    }
    return 0;
}
