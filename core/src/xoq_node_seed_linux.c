/* The node key's seed material on Linux: the processor identification instruction, the kernel's
 * view of the firmware's baseboard record, and the installation secret in the data folder. */
#define _GNU_SOURCE
#include "xoq_node_seed.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_file_utils.h"
#include "xoq_random.h"

/* Any fixed texts do; changing one changes every node key derived after. */
#define CPU_LABEL "CPU ident:" /* ten characters */
#define FAMILY_LABEL " family "
#define MODEL_LABEL " model "
#define STEPPING_LABEL " stepping "

#define LEAF_EXT_MAX 0x80000000u
#define LEAF_BRAND_FIRST 0x80000002u
#define BRAND_LEAVES 3
#define BOARD_SERIAL_MAX 256

void xoq_cpuid_native(void *ctx, uint32_t leaf, uint32_t regs[4])
{
    (void)ctx;
    unsigned int a = 0, b = 0, c = 0, d = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (!__get_cpuid(leaf, &a, &b, &c, &d)) {
        a = b = c = d = 0;
    }
#else
    (void)leaf; /* no such instruction: the description holds the labels and zeros */
#endif
    regs[0] = a;
    regs[1] = b;
    regs[2] = c;
    regs[3] = d;
}

static void store_reg(char *out, uint32_t reg)
{
    for (int i = 0; i < 4; i++) {
        out[i] = (char)((reg >> (8 * i)) & 0xff);
    }
}

static void family_model_stepping(uint32_t eax, unsigned *family, unsigned *model,
                                  unsigned *stepping)
{
    if (((eax >> 8) & 0xf) == 15) {
        *family = ((eax >> 8) & 0xff) + ((eax >> 20) & 0xff);
        *model = (eax >> 4) & 0xf;
        *stepping = eax & 0xf;
    } else {
        *family = (eax >> 8) & 0xff;
        *model = (eax >> 4) & 0xff;
        *stepping = eax & 0xff;
    }
}

char *xoq_cpu_description_from(xoq_cpuid_fn cpuid, void *ctx)
{
    uint32_t regs[4];
    char vendor[13] = {0};
    char brand[16 * BRAND_LEAVES + 1] = {0};

    cpuid(ctx, LEAF_EXT_MAX, regs);
    store_reg(vendor, regs[1]);
    store_reg(vendor + 4, regs[3]);
    store_reg(vendor + 8, regs[2]);
    for (uint32_t i = 0; i < BRAND_LEAVES; i++) {
        cpuid(ctx, LEAF_BRAND_FIRST + i, regs);
        for (int r = 0; r < 4; r++) {
            store_reg(brand + 16 * i + 4 * r, regs[r]);
        }
    }
    cpuid(ctx, 1, regs);
    unsigned family, model, stepping;
    family_model_stepping(regs[0], &family, &model, &stepping);

    char *out = malloc(XOQ_CPU_DESCRIPTION_MAX + 1);
    if (!out) {
        return NULL;
    }
    snprintf(out, XOQ_CPU_DESCRIPTION_MAX + 1,
             CPU_LABEL "%s%s" FAMILY_LABEL "%u" MODEL_LABEL "%u" STEPPING_LABEL "%u", vendor, brand,
             family, model, stepping);
    return out;
}

char *xoq_cpu_description(void)
{
    return xoq_cpu_description_from(xoq_cpuid_native, NULL);
}

static int only_blanks(const char *text)
{
    return text[strspn(text, " ")] == '\0';
}

char *xoq_board_serial_in(const char *dmi_folder)
{
    char path[4096];
    char serial[BOARD_SERIAL_MAX + 1] = {0};
    size_t n = 0;

    if (dmi_folder &&
        snprintf(path, sizeof path, "%s/board_serial", dmi_folder) < (int)sizeof path) {
        FILE *f = fopen(path, "re");
        if (f) {
            n = fread(serial, 1, BOARD_SERIAL_MAX, f);
            fclose(f);
        }
    }
    serial[n] = '\0';
    /* The kernel shows the string with one newline; a zero byte would end the text anyway. */
    serial[strcspn(serial, "\n")] = '\0';
    if (only_blanks(serial)) {
        return strdup("");
    }
    size_t len = strlen(serial);
    char *out = malloc(len + 3);
    if (out) {
        memcpy(out, serial, len);
        memcpy(out + len, "  ", 3);
    }
    return out;
}

char *xoq_board_serial(void)
{
    return xoq_board_serial_in(XOQ_DMI_ID_FOLDER);
}

/* 0 when the file is ours, regular and exactly one secret long and out holds it; -1 otherwise. */
static int secret_read(uint8_t out[XOQ_NODE_SECRET_SIZE], int dir)
{
    int fd = openat(dir, XOQ_NODE_SECRET_FILE_NAME, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st;
    int ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
             st.st_size == XOQ_NODE_SECRET_SIZE &&
             read(fd, out, XOQ_NODE_SECRET_SIZE) == XOQ_NODE_SECRET_SIZE;
    /* Others may have read a secret left open to them: such a one is replaced too. */
    ok = ok && (st.st_mode & 077) == 0;
    close(fd);
    return ok ? 0 : -1;
}

static int secret_write(const uint8_t secret[XOQ_NODE_SECRET_SIZE], int dir)
{
    return xoq_file_replace_at(dir, XOQ_NODE_SECRET_FILE_NAME, secret, XOQ_NODE_SECRET_SIZE, 0600);
}

int xoq_node_secret_get(uint8_t out[XOQ_NODE_SECRET_SIZE], const char *folder)
{
    int dir = folder ? open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (dir < 0) {
        memset(out, 0, XOQ_NODE_SECRET_SIZE);
        return -2;
    }
    int rc = 0;
    if (secret_read(out, dir) != 0) {
        if (xoq_random_bytes(out, XOQ_NODE_SECRET_SIZE) != 0) {
            rc = -1;
        } else {
            rc = secret_write(out, dir) == 0 ? 1 : -2;
        }
    }
    close(dir);
    if (rc < 0) {
        explicit_bzero(out, XOQ_NODE_SECRET_SIZE);
    }
    return rc;
}
