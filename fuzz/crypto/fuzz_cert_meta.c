/* Metadata sections of certificate files: nothing may be read beyond the section, whatever its
 * lengths say, and however the items are ordered or named, what is read keeps one item per name
 * and writes back as a section that reads back to itself. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_cert.h"
#include "xoq_cert_file.h"

static void check_rewrite(xoq_cert_t *cert, xoq_cert_t *again)
{
    size_t n = 0;
    uint8_t *written = xoq_cert_serialize_meta(cert, &n);
    if (!written) {
        return;
    }
    if (xoq_cert_deserialize_meta(again, written, n) != (int)xoq_cert_meta_count(cert)) {
        abort();
    }
    size_t m = 0;
    uint8_t *twice = xoq_cert_serialize_meta(again, &m);
    if (!twice || m != n || memcmp(twice, written, n) != 0) {
        abort();
    }
    free(twice);
    free(written);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    /* an exact-size copy, so a read past the end is caught */
    uint8_t *section = malloc(size ? size : 1);
    xoq_cert_t *cert = xoq_cert_new("fuzz meta");
    xoq_cert_t *again = xoq_cert_new("fuzz meta again");
    if (section && cert && again) {
        memcpy(section, data, size);
        const int items = xoq_cert_deserialize_meta(cert, section, size);
        if (items < 0 || xoq_cert_meta_count(cert) > (size_t)items) {
            abort();
        }
        check_rewrite(cert, again);
    }
    xoq_cert_delete(again);
    xoq_cert_delete(cert);
    free(section);
    return 0;
}
