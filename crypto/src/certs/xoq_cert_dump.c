/* Human-readable dump of a certificate on standard output. */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "xoq_cert_internal.h"

/* Prints a certificate as text: a summary of name, signature type and sizes, then one
   tab-separated line for each metadata entry, formatted by dump_item according to the entry's
   type. */
static void dump_item(const xoq_cert_metadata_t *m, void *ctx)
{
    (void)ctx;
    printf("%s\t%u\t%u\t", m->key, (unsigned)m->type, (unsigned)m->length);
    if (m->type == XOQ_CERT_META_STRING) {
        /* A stored string need not end in a zero byte, so the search and the printed width stay
           within length: the five bytes "ab", zero, "cd" print as "ab". */
        const uint8_t *nul = memchr(m->value, 0, m->length);
        int n = (int)(nul ? (size_t)(nul - m->value) : m->length);
        printf("%.*s\n", n, (const char *)m->value);
    } else if (m->type == XOQ_CERT_META_BOOL || m->type == XOQ_CERT_META_INT) {
        uint32_t width = m->type == XOQ_CERT_META_BOOL ? 1 : 4;
        printf("%u\n", (unsigned)xoq_cert_meta_le_value(m, width));
    } else {
        /* Other types print as hex, two digits a byte: 10 and 255 give 0AFF. */
        for (uint32_t i = 0; i < m->length; ++i) {
            printf("%02X", m->value[i]);
        }
        printf("\n");
    }
}

void xoq_cert_dump(const xoq_cert_t *cert)
{
    /* Without a key nothing is printed, not even the name. */
    if (!cert || !cert->enc_key) {
        return;
    }
    const xoq_enc_key_t *key = cert->enc_key;
    size_t count = xoq_cert_meta_count(cert);
    printf("Certificate name: %s\n", cert->name);
    printf("Signature type: %s\n", xoq_sign_type_to_str(xoq_sign_type_from_key_type(key->type)));
    printf("Private key size: %" PRIu64 "\n", key->priv_size);
    printf("Public key size: %" PRIu64 "\n", key->pub_size);
    printf("Metadata section count: %zu\n", count);
    printf("Certificates signatures chain size: %zu\n", xoq_cert_count_cert_sign(cert));
    if (count) {
        printf("Metadata sections\n");
        xoq_cert_meta_each(cert, dump_item, NULL);
    }
}
