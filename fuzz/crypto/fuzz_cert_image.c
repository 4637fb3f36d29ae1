/* Certificate images from files: nothing may be read beyond the image, whatever its sizes say,
 * and whatever loads must save and load again. */
#include <stdint.h>
#include <stdlib.h>

#include "xoq_fuzz.h"
#include "xoq_cert.h"
#include "xoq_cert_file.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    /* an exact-size copy, so a read past the end is caught */
    uint8_t *image = malloc(size ? size : 1);
    if (!image) {
        return 0;
    }
    for (size_t i = 0; i < size; ++i) {
        image[i] = data[i];
    }
    xoq_cert_t *cert = xoq_cert_mem_load(image, size);
    free(image);
    if (!cert) {
        return 0;
    }
    uint32_t again_size = 0;
    uint8_t *again = xoq_cert_mem_save(cert, &again_size);
    if (again) {
        xoq_cert_t *reloaded = xoq_cert_mem_load(again, again_size);
        if (!reloaded) {
            abort();
        }
        xoq_cert_delete(reloaded);
        free(again);
    }
    xoq_cert_delete(cert);
    return 0;
}
