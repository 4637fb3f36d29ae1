/* The four ephemeral operations and the private scalars. Everything derived from a private key
 * (kernel point, curves, branch points) lives on this frame and is wiped before returning. */
#include <string.h>

#include "sidh_internal.h"
#include "xoq_random.h"
#include "xoq_sidh.h"

/* Offsets of Alice's and Bob's triples in xoq_sidh_generators. From each, + 0 is x(P), + 1 is x(Q)
   and + 2 is x(P - Q), the order in which the ladder takes them. */
enum { BASE_A = 0, BASE_B = 3 };

/* The starting curve y^2 = x^3 + x, A = 0, in Alice's (A + 2C : 4C) and Bob's (A - 2C : A + 2C)
 * form. */
static void start_curve(sidh_curve *curve, int alice)
{
    sidh_fp2 two;
    xoq_sidh_fp2_set_one(two);
    xoq_sidh_fp2_add(two, two, two);
    if (alice) {
        xoq_sidh_fp2_copy(two, curve->c[0]);
        xoq_sidh_fp2_add(two, two, curve->c[1]);
    } else {
        memset(curve->c[0], 0, sizeof curve->c[0]);
        xoq_sidh_fp2_sub(curve->c[0], two, curve->c[0]);
        xoq_sidh_fp2_copy(two, curve->c[1]);
    }
}

/* Three points to affine with one inversion, then encoded side by side. */
static void encode_affine3(sidh_point pts[3], uint8_t *out)
{
    /* The three Z are multiplied together, inverted once and separated again. With Z = 2, 3, 5 the
       inverse is 1/30; times 6 it is 1/5, times 5 it is 1/6, and that times 3 or 2 gives 1/2 or
       1/3. One zero Z makes the product 0, whose inverse is 0, so all three points would encode as
       zero. */
    sidh_fp2 z01, all, inv, t;
    xoq_sidh_fp2_mul(pts[0].Z, pts[1].Z, z01);
    xoq_sidh_fp2_mul(z01, pts[2].Z, all);
    xoq_sidh_fp2_inv(all, inv);
    xoq_sidh_fp2_mul(inv, z01, t); /* 1 / Z2 */
    xoq_sidh_fp2_mul(pts[2].X, t, pts[2].X);
    xoq_sidh_fp2_mul(inv, pts[2].Z, inv); /* 1 / (Z0 Z1) */
    xoq_sidh_fp2_mul(inv, pts[1].Z, t);   /* 1 / Z0 */
    xoq_sidh_fp2_mul(inv, pts[0].Z, inv); /* 1 / Z1 */
    xoq_sidh_fp2_mul(pts[0].X, t, pts[0].X);
    xoq_sidh_fp2_mul(pts[1].X, inv, pts[1].X);
    for (int i = 0; i < 3; i++) {
        xoq_sidh_fp2_encode(pts[i].X, out + i * SIDH_FP2_BYTES);
    }
}

static void public_key(const uint8_t *priv, int alice, uint8_t *pub)
{
    /* The kernel comes from the side's own basis, while the other side's basis points ride through
       the walk. Their three images are the whole public key, 3 * 188 = 564 bytes. */
    const int own = alice ? BASE_A : BASE_B;
    const int other = alice ? BASE_B : BASE_A;
    const sidh_fp2 zero = {0};
    sidh_point kernel;
    sidh_curve curve;
    sidh_point images[3];
    xoq_sidh_ladder(xoq_sidh_generators[own], xoq_sidh_generators[own + 1],
                    xoq_sidh_generators[own + 2], priv, alice ? SIDH_ALICE_BITS : SIDH_BOB_BITS,
                    zero, &kernel);
    start_curve(&curve, alice);
    for (int i = 0; i < 3; i++) {
        xoq_sidh_fp2_copy(xoq_sidh_generators[other + i], images[i].X);
        xoq_sidh_fp2_set_one(images[i].Z);
    }
    if (alice) {
        xoq_sidh_walk_alice(&kernel, &curve, images, 3);
    } else {
        xoq_sidh_walk_bob(&kernel, &curve, images, 3);
    }
    encode_affine3(images, pub);
    explicit_bzero(&kernel, sizeof kernel);
    explicit_bzero(&curve, sizeof curve);
    explicit_bzero(images, sizeof images);
}

/* The peer's three x-coordinates and the curve constant they fix. */
static void read_public_key(const uint8_t *pub, sidh_fp2 x[3], sidh_fp2 a)
{
    for (int i = 0; i < 3; i++) {
        xoq_sidh_fp2_decode(pub + i * SIDH_FP2_BYTES, x[i]);
    }
    xoq_sidh_curve_from_points(x[0], x[1], x[2], a);
}

/* Applies the private scalar to the peer's images of this side's basis and walks on from the
   peer's curve. Both sides end on isomorphic curves, which share one j-invariant, so both encode
   the same 188 bytes. */
static void agreement(const uint8_t *priv, int alice, const uint8_t *peer, uint8_t *shared)
{
    sidh_fp2 x[3], a, two, ja, jc;
    sidh_point kernel;
    sidh_curve curve;
    read_public_key(peer, x, a);
    xoq_sidh_ladder(x[0], x[1], x[2], priv, alice ? SIDH_ALICE_BITS : SIDH_BOB_BITS, a, &kernel);
    xoq_sidh_fp2_set_one(two);
    xoq_sidh_fp2_add(two, two, two);
    if (alice) {
        xoq_sidh_fp2_add(a, two, curve.c[0]);
        xoq_sidh_fp2_add(two, two, curve.c[1]);
        xoq_sidh_walk_alice(&kernel, &curve, NULL, 0);
        /* (A + 2C : 4C) -> (4A : 4C) */
        xoq_sidh_fp2_add(curve.c[0], curve.c[0], ja);
        xoq_sidh_fp2_sub(ja, curve.c[1], ja);
        xoq_sidh_fp2_add(ja, ja, ja);
        xoq_sidh_fp2_copy(curve.c[1], jc);
    } else {
        xoq_sidh_fp2_sub(a, two, curve.c[0]);
        xoq_sidh_fp2_add(a, two, curve.c[1]);
        xoq_sidh_walk_bob(&kernel, &curve, NULL, 0);
        /* (A - 2C : A + 2C) -> (2A : C) */
        xoq_sidh_fp2_add(curve.c[0], curve.c[1], ja);
        /* The sum above is 2A and this difference is 4C; the doubling below makes the pair (4A :
           4C). With A = 6 and C = 1 the curve holds (4 : 8), giving 12 and 4, then 24 : 4 = 6. */
        xoq_sidh_fp2_sub(curve.c[1], curve.c[0], jc);
        xoq_sidh_fp2_add(ja, ja, ja);
    }
    /* Numerator and denominator of j both have degree 6 in (A : C), so the common factor 4
       cancels. From here on a holds the shared j, not the peer's constant, which is why it is
       wiped below. */
    xoq_sidh_j_invariant(ja, jc, a);
    xoq_sidh_fp2_encode(a, shared);
    explicit_bzero(&kernel, sizeof kernel);
    explicit_bzero(&curve, sizeof curve);
    explicit_bzero(a, sizeof(sidh_fp2));
    explicit_bzero(ja, sizeof(sidh_fp2));
    explicit_bzero(jc, sizeof(sidh_fp2));
}

int EphemeralPublicKey_A(const uint8_t *priv_a, uint8_t *pub_a)
{
    public_key(priv_a, 1, pub_a);
    return 0;
}

int EphemeralPublicKey_B(const uint8_t *priv_b, uint8_t *pub_b)
{
    public_key(priv_b, 0, pub_b);
    return 0;
}

int EphemeralSecretAgreement_A(const uint8_t *priv_a, const uint8_t *pub_b, uint8_t *shared)
{
    agreement(priv_a, 1, pub_b, shared);
    return 0;
}

int EphemeralSecretAgreement_B(const uint8_t *priv_b, const uint8_t *pub_a, uint8_t *shared)
{
    agreement(priv_b, 0, pub_a, shared);
    return 0;
}

int xoq_sidh_public_key_curve(const uint8_t *pub, size_t size, uint8_t *curve, uint8_t *points)
{
    if (!pub || size != XOQ_SIDH_PUBLIC_KEY_BYTES) {
        return -1;
    }
    sidh_fp2 x[3], a;
    read_public_key(pub, x, a);
    xoq_sidh_fp2_encode(a, curve);
    for (int i = 0; points && i < 3; i++) {
        /* Encoding reduces fully, so a coordinate that arrived as x + p leaves as x and these
           bytes can differ from those in pub. */
        xoq_sidh_fp2_encode(x[i], points + i * SIDH_FP2_BYTES);
    }
    return 0;
}

static int random_scalar(uint8_t *priv, uint32_t len, uint8_t top_mask)
{
    /* Alice's scalar fills only 47 of the 48 bytes; this keeps the last one zero. */
    memset(priv, 0, XOQ_SIDH_PRIVATE_KEY_BYTES);
    if (xoq_random_bytes(priv, len) != 0) {
        explicit_bzero(priv, XOQ_SIDH_PRIVATE_KEY_BYTES);
        return -1;
    }
    priv[len - 1] &= top_mask;
    return 0;
}

int sidh_random_scalar_alice(uint8_t *priv_a)
{
    /* 46 full bytes and 4 bits make 372, exactly the bits Alice's ladder walks. */
    return random_scalar(priv_a, XOQ_SIDH_PRIVATE_KEY_BYTES - 1, 0x0F);
}

int sidh_random_scalar_bob(uint8_t *priv_b)
{
    /* 47 full bytes and 2 bits make 378. As 3^239 lies between 2^378 and 2^379, each scalar is
       below Bob's order without a reduction, and the last of the 379 ladder bits is 0. */
    return random_scalar(priv_b, XOQ_SIDH_PRIVATE_KEY_BYTES, 0x03);
}
