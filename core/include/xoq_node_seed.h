#ifndef XOQ_NODE_SEED_H
#define XOQ_NODE_SEED_H

/* The material the node key is derived from: the processor's identification, the main board's
 * serial number, and a random secret made once per installation, so that the key stays the same
 * across starts but cannot be rebuilt by someone who only knows the hardware. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define XOQ_CPU_DESCRIPTION_MAX 512
#define XOQ_DMI_ID_FOLDER "/sys/class/dmi/id"
#define XOQ_NODE_SECRET_SIZE 32
#define XOQ_NODE_SECRET_FILE_NAME "node-key.secret"

/* A processor identification reader: writes EAX, EBX, ECX and EDX of a leaf (sub-leaf 0) to regs,
 * zeros for a leaf the processor does not have. */
typedef void (*xoq_cpuid_fn)(void *ctx, uint32_t leaf, uint32_t regs[4]);

/* xoq_cpuid_native is the reader of the processor this runs on (ctx unused). */
void xoq_cpuid_native(void *ctx, uint32_t leaf, uint32_t regs[4]);

/* xoq_cpu_description_from returns a new text (caller frees) of at most XOQ_CPU_DESCRIPTION_MAX
 * bytes: a fixed label, the 12 bytes of EBX, EDX, ECX of leaf 0x80000000 up to the first zero
 * byte, the brand string of leaves 0x80000002 to 0x80000004 up to its first zero byte, and the
 * family, model and stepping of leaf 1, each after a fixed label. For base family 15 the family
 * is EAX bits 8-15 plus bits 20-27, the model bits 4-7, the stepping bits 0-3; otherwise the
 * family is bits 8-15, the model bits 4-11, the stepping bits 0-7. NULL when memory runs out.
 * xoq_cpu_description reads the processor this runs on. */
char *xoq_cpu_description_from(xoq_cpuid_fn cpuid, void *ctx) XOQ_WUR;
char *xoq_cpu_description(void) XOQ_WUR;

/* xoq_board_serial_in returns a new text (caller frees): the board serial number that the
 * firmware's baseboard record holds, as the kernel shows it in <dmi_folder>/board_serial (its
 * closing newline dropped), followed by two blanks; the empty text when the file is missing,
 * unreadable or holds only blanks. NULL when memory runs out. xoq_board_serial reads
 * XOQ_DMI_ID_FOLDER. */
char *xoq_board_serial_in(const char *dmi_folder) XOQ_WUR;
char *xoq_board_serial(void) XOQ_WUR;

/* xoq_node_secret_get writes the installation's secret, XOQ_NODE_SECRET_SIZE bytes, to out. It
 * reads <folder>/XOQ_NODE_SECRET_FILE_NAME; when that is missing or not a regular file of exactly
 * that size, a new secret from xoq_random_bytes replaces it, written to a file of mode 0600
 * first and moved into place, so a failed write never leaves half a secret. The file is never
 * reached through a symbolic link, and one owned by another user or open to others is replaced.
 * Returns 0 when the secret was read, 1 when a new one was made, or a negative value with out
 * zeroed: -1 for a random-source failure, -2 when the folder or the file cannot be read or
 * written. */
int xoq_node_secret_get(uint8_t out[XOQ_NODE_SECRET_SIZE], const char *folder) XOQ_WUR;

XOQ_END_DECLS

#endif
