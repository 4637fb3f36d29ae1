/* The CPA public-key encryption and the KEM over it. Key pair: b = a*s + e. Encryption of m:
 * u = a*s' + e', v' = b*s' + e'' + encode(m) ~ a*s*s' + encode(m); decryption: v' - u*s, decoded.
 * The KEM hashes a random value (after a domain byte) into the message and the coins, and the
 * message into the shared key. Every temporary secret is wiped before return. */
#include <string.h>

#include "newhope_poly.h"
#include "xoq_keccak_compact.h"
#include "xoq_random.h"

/* Key generation and encapsulation both start from hash_fresh_randomness, whose 64 output bytes
   are split into two 32-byte halves with different roles. Products are taken coefficient by
   coefficient in the transform domain, so secrets and noise are transformed first, and the public
   key and the first ciphertext part are stored in that domain. Encapsulation encrypts the first
   half under coins from the second; decapsulation decrypts and hashes the result, so both sides
   share a key when the decoded message equals the one sent. */
#define DOMAIN_KEYPAIR 0x01
#define DOMAIN_ENCAPS 0x02

/* out (64 bytes) = SHAKE256(domain || 32 random bytes). 0, or -1 when the source fails. */
static int hash_fresh_randomness(uint8_t out[2 * NEWHOPE_SYMBYTES], uint8_t domain)
{
    uint8_t in[NEWHOPE_SYMBYTES + 1];
    /* The domain byte keeps the hash inputs of key generation and encapsulation distinct even if
       the random bytes were to repeat. */
    in[0] = domain;
    const int rc = xoq_random_bytes(in + 1, NEWHOPE_SYMBYTES) == 0 ? 0 : -1;
    if (rc == 0) {
        shake256(out, 2 * NEWHOPE_SYMBYTES, in, sizeof in);
    }
    explicit_bzero(in, sizeof in);
    return rc;
}

int newhope_cpapke_keypair(uint8_t pk[NEWHOPE_PUBLIC_KEY_BYTES],
                           uint8_t sk[NEWHOPE_SECRET_KEY_BYTES])
{
    uint8_t z[2 * NEWHOPE_SYMBYTES];
    /* The first half is published in pk, while the second determines shat and ehat and must stay
       secret. */
    const uint8_t *public_seed = z, *noise_seed = z + NEWHOPE_SYMBYTES;
    newhope_poly ahat, shat, ehat;

    if (hash_fresh_randomness(z, DOMAIN_KEYPAIR) != 0) {
        explicit_bzero(pk, NEWHOPE_PUBLIC_KEY_BYTES);
        explicit_bzero(sk, NEWHOPE_SECRET_KEY_BYTES);
        return -1;
    }
    xoq_newhope_poly_uniform(&ahat, public_seed);
    xoq_newhope_poly_sample(&shat, noise_seed, 0);
    xoq_newhope_poly_ntt(&shat);
    /* Both samples use the same seed, so the last argument must differ: 0 for the secret, 1 for
       the noise. */
    xoq_newhope_poly_sample(&ehat, noise_seed, 1);
    xoq_newhope_poly_ntt(&ehat);

    xoq_newhope_poly_mul_pointwise(&ahat, &shat, &ahat);
    xoq_newhope_poly_add(&ahat, &ehat, &ahat); /* ahat becomes bhat */

    xoq_newhope_poly_tobytes(sk, &shat);
    xoq_newhope_poly_tobytes(pk, &ahat);
    /* The public key carries the 32-byte seed instead of ahat itself; encryption expands it again
       to the same polynomial. */
    memcpy(pk + NEWHOPE_POLY_BYTES, public_seed, NEWHOPE_SYMBYTES);

    explicit_bzero(z, sizeof z);
    explicit_bzero(&shat, sizeof shat);
    explicit_bzero(&ehat, sizeof ehat);
    return 0;
}

/* Takes its randomness solely from coins, so callers must supply fresh secret coins for each
   encryption. */
void newhope_cpapke_enc(uint8_t c[NEWHOPE_CIPHERTEXT_BYTES], const uint8_t m[NEWHOPE_SYMBYTES],
                        const uint8_t pk[NEWHOPE_PUBLIC_KEY_BYTES],
                        const uint8_t coins[NEWHOPE_SYMBYTES])
{
    newhope_poly v, bhat, ahat, sprime, eprime, eprimeprime;

    xoq_newhope_poly_frommsg(&v, m);
    xoq_newhope_poly_frombytes(&bhat, pk);
    xoq_newhope_poly_uniform(&ahat, pk + NEWHOPE_POLY_BYTES);

    xoq_newhope_poly_sample(&sprime, coins, 0);
    xoq_newhope_poly_sample(&eprime, coins, 1);
    /* This noise stays untransformed because it is added after the inverse transform, where bhat
       is back in coefficient form. */
    xoq_newhope_poly_sample(&eprimeprime, coins, 2);
    xoq_newhope_poly_ntt(&sprime);
    xoq_newhope_poly_ntt(&eprime);

    xoq_newhope_poly_mul_pointwise(&ahat, &ahat, &sprime);
    xoq_newhope_poly_add(&ahat, &ahat, &eprime); /* ahat becomes uhat */

    xoq_newhope_poly_mul_pointwise(&bhat, &bhat, &sprime);
    xoq_newhope_poly_invntt(&bhat);
    xoq_newhope_poly_add(&bhat, &bhat, &eprimeprime);
    xoq_newhope_poly_add(&bhat, &bhat, &v); /* bhat becomes v' */

    xoq_newhope_poly_tobytes(c, &ahat);
    xoq_newhope_poly_compress(c + NEWHOPE_POLY_BYTES, &bhat);

    explicit_bzero(&v, sizeof v);
    explicit_bzero(&bhat, sizeof bhat);
    explicit_bzero(&sprime, sizeof sprime);
    explicit_bzero(&eprime, sizeof eprime);
    explicit_bzero(&eprimeprime, sizeof eprimeprime);
}

void newhope_cpapke_dec(uint8_t m[NEWHOPE_SYMBYTES], const uint8_t c[NEWHOPE_CIPHERTEXT_BYTES],
                        const uint8_t sk[NEWHOPE_SECRET_KEY_BYTES])
{
    newhope_poly shat, uhat, vprime;

    xoq_newhope_poly_frombytes(&shat, sk);
    xoq_newhope_poly_frombytes(&uhat, c);
    xoq_newhope_poly_decompress(&vprime, c + NEWHOPE_POLY_BYTES);

    xoq_newhope_poly_mul_pointwise(&uhat, &shat, &uhat);
    xoq_newhope_poly_invntt(&uhat);
    xoq_newhope_poly_sub(&uhat, &uhat, &vprime);
    xoq_newhope_poly_tomsg(m, &uhat);

    /* vprime needs no wipe, since it is derived from the ciphertext alone; uhat does, since the
       message is decoded from it. */
    explicit_bzero(&shat, sizeof shat);
    explicit_bzero(&uhat, sizeof uhat);
}

int newhope_kem_keypair(uint8_t pk[NEWHOPE_PUBLIC_KEY_BYTES], uint8_t sk[NEWHOPE_SECRET_KEY_BYTES])
{
    return newhope_cpapke_keypair(pk, sk);
}

int newhope_kem_enc(uint8_t ct[NEWHOPE_CIPHERTEXT_BYTES], uint8_t ss[NEWHOPE_SHARED_KEY_BYTES],
                    const uint8_t pk[NEWHOPE_PUBLIC_KEY_BYTES])
{
    uint8_t buf[2 * NEWHOPE_SYMBYTES]; /* the message m, then the coins */

    if (hash_fresh_randomness(buf, DOMAIN_ENCAPS) != 0) {
        explicit_bzero(ct, NEWHOPE_CIPHERTEXT_BYTES);
        explicit_bzero(ss, NEWHOPE_SHARED_KEY_BYTES);
        return -1;
    }
    newhope_cpapke_enc(ct, buf, pk, buf + NEWHOPE_SYMBYTES);
    /* Hashes just the message half, because the receiver recovers m but never learns the coins. */
    shake256(ss, NEWHOPE_SHARED_KEY_BYTES, buf, NEWHOPE_SYMBYTES);
    explicit_bzero(buf, sizeof buf);
    return 0;
}

/* Has no failure path: it returns 0 whatever ct holds, and a message that decodes differently
   shows up only as a different shared key. */
int newhope_kem_dec(uint8_t ss[NEWHOPE_SHARED_KEY_BYTES],
                    const uint8_t ct[NEWHOPE_CIPHERTEXT_BYTES],
                    const uint8_t sk[NEWHOPE_SECRET_KEY_BYTES])
{
    uint8_t m[NEWHOPE_SYMBYTES];
    newhope_cpapke_dec(m, ct, sk);
    shake256(ss, NEWHOPE_SHARED_KEY_BYTES, m, NEWHOPE_SYMBYTES);
    explicit_bzero(m, sizeof m);
    return 0;
}
