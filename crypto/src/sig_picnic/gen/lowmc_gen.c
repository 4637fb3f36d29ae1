/* Build-time generator of the LowMC constants of the three Picnic 1.0 instances. The LowMC
 * designers drew every matrix and round constant from the 80-bit Grain LFSR run as a
 * self-shrinking generator, restarted per instance, and kept a matrix only when it has full rank;
 * redoing that here keeps a megabyte of opaque numbers out of the sources.
 *
 * Usage: lowmc_gen <output .c file>. Writes the tables declared in lowmc_tables.h as 32-bit
 * words in the host's order, so that each word holds four row bytes as they lie in memory. */
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define LFSR_BITS 80
#define MAX_N 256
#define MAX_WORDS64 (MAX_N / 64)

typedef struct grain {
    uint8_t s[LFSR_BITS];
    unsigned p; /* position of the oldest bit */
} grain_t;

static unsigned grain_clock(grain_t *g)
{
    static const unsigned taps[] = {0, 13, 23, 38, 51, 62};
    unsigned t = 0;
    for (size_t i = 0; i < sizeof taps / sizeof taps[0]; i++) {
        t ^= g->s[(g->p + taps[i]) % LFSR_BITS];
    }
    g->s[g->p] = (uint8_t)t;
    g->p = (g->p + 1) % LFSR_BITS;
    return t;
}

static void grain_start(grain_t *g)
{
    memset(g->s, 1, sizeof g->s);
    g->p = 0;
    for (int i = 0; i < 160; i++) {
        (void)grain_clock(g);
    }
}

/* Self-shrinking: of each (control, data) pair only the data bits under a set control count. */
static unsigned grain_bit(grain_t *g)
{
    for (;;) {
        unsigned c = grain_clock(g);
        unsigned b = grain_clock(g);
        if (c) {
            return b;
        }
    }
}

/* Rows as 64-bit words, column j at bit 63 - (j mod 64) of word j / 64. */
typedef struct bit_matrix {
    uint64_t row[MAX_N][MAX_WORDS64];
} bit_matrix_t;

static void draw(grain_t *g, bit_matrix_t *m, unsigned rows, unsigned cols)
{
    memset(m, 0, sizeof *m);
    for (unsigned i = 0; i < rows; i++) {
        for (unsigned j = 0; j < cols; j++) {
            if (grain_bit(g)) {
                m->row[i][j / 64] |= UINT64_C(1) << (63 - j % 64);
            }
        }
    }
}

static unsigned rank_of(const bit_matrix_t *src, unsigned rows, unsigned cols)
{
    static bit_matrix_t m;
    m = *src;
    unsigned rank = 0;
    for (unsigned col = 0; col < cols && rank < rows; col++) {
        uint64_t mask = UINT64_C(1) << (63 - col % 64);
        unsigned w = col / 64;
        unsigned pivot = rank;
        while (pivot < rows && !(m.row[pivot][w] & mask)) {
            pivot++;
        }
        if (pivot == rows) {
            continue;
        }
        if (pivot != rank) {
            uint64_t tmp[MAX_WORDS64];
            memcpy(tmp, m.row[pivot], sizeof tmp);
            memcpy(m.row[pivot], m.row[rank], sizeof tmp);
            memcpy(m.row[rank], tmp, sizeof tmp);
        }
        for (unsigned r = 0; r < rows; r++) {
            if (r != rank && (m.row[r][w] & mask)) {
                for (unsigned k = 0; k < MAX_WORDS64; k++) {
                    m.row[r][k] ^= m.row[rank][k];
                }
            }
        }
        rank++;
    }
    return rank;
}

static void draw_full_rank(grain_t *g, bit_matrix_t *m, unsigned n)
{
    do {
        draw(g, m, n, n);
    } while (rank_of(m, n, n) < n);
}

/* Writes n bits of one row as n / 32 words holding its bytes (most significant bit first). */
static void emit_row(FILE *out, const uint64_t *row, unsigned n)
{
    uint8_t bytes[MAX_N / 8];
    for (unsigned b = 0; b < n / 8; b++) {
        bytes[b] = (uint8_t)(row[b / 8] >> (56 - 8 * (b % 8)));
    }
    for (unsigned w = 0; w < n / 32; w++) {
        uint32_t word;
        memcpy(&word, bytes + 4 * w, sizeof word);
        fprintf(out, "0x%08" PRIx32 "u,%s", word, (w + 1) % 8 == 0 ? "\n" : " ");
    }
}

static void emit_instance(FILE *out, unsigned n, unsigned rounds)
{
    static bit_matrix_t m;
    grain_t g;
    grain_start(&g);

    fprintf(out, "const uint32_t xoq_lowmc_%u_linear[%u] = {\n", n, rounds * n * (n / 32));
    for (unsigned r = 0; r < rounds; r++) {
        draw_full_rank(&g, &m, n);
        for (unsigned i = 0; i < n; i++) {
            emit_row(out, m.row[i], n);
        }
    }
    fprintf(out, "};\n\nconst uint32_t xoq_lowmc_%u_rconst[%u] = {\n", n, rounds * (n / 32));
    for (unsigned r = 0; r < rounds; r++) {
        draw(&g, &m, 1, n);
        emit_row(out, m.row[0], n);
    }
    fprintf(out, "};\n\nconst uint32_t xoq_lowmc_%u_key[%u] = {\n", n, (rounds + 1) * n * (n / 32));
    for (unsigned r = 0; r <= rounds; r++) {
        draw_full_rank(&g, &m, n);
        for (unsigned i = 0; i < n; i++) {
            emit_row(out, m.row[i], n);
        }
    }
    fprintf(out, "};\n\n");
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    FILE *out = fopen(argv[1], "w");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    fprintf(out, "/* Made by lowmc_gen at build time: do not edit. */\n"
                 "#include \"lowmc_tables.h\"\n\n");
    emit_instance(out, 128, 20);
    emit_instance(out, 192, 30);
    emit_instance(out, 256, 38);
    if (fclose(out) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
