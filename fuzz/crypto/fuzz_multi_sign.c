/* Multi-signature images from outside: nothing may be read beyond the image, whatever its
 * counts and sizes say; an accepted image serialises back to the same bytes and verifies
 * without crashing. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_multi_sign.h"
#include "xoq_sign.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t *image = malloc(size ? size : 1);
    if (!image) {
        return 0;
    }
    memcpy(image, data, size);
    xoq_multi_sign_t *ms = xoq_multi_sign_deserialize(XOQ_SIGN_TYPE_MULTI, image, size);
    if (ms) {
        size_t back_size = 0;
        uint8_t *back = xoq_multi_sign_serialize(ms, &back_size);
        if (ms->type == XOQ_SIGN_TYPE_MULTI &&
            (!back || back_size != size || memcmp(back, image, size) != 0)) {
            abort();
        }
        free(back);
        int rc = xoq_multi_sign_verify(ms, "usage receipt 42", 16);
        if (rc < -6 || rc > 1) {
            abort();
        }
        /* a chain that verifies has one encoding: not even the last step's copy of the digest
         * it signs, the image's last byte, may change */
        if (rc == 1) {
            image[size - 1] ^= 0x01;
            xoq_multi_sign_t *changed =
                xoq_multi_sign_deserialize(XOQ_SIGN_TYPE_MULTI, image, size);
            if (changed && xoq_multi_sign_verify(changed, "usage receipt 42", 16) == 1) {
                abort();
            }
            xoq_multi_sign_free(changed);
        }
        xoq_multi_sign_free(ms);
    }
    free(image);
    return 0;
}
