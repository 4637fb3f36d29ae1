#!/usr/bin/env python3
"""Recomputes the constant tables of the lattice signature scheme from their definitions, with
exact integer and decimal arithmetic, for the test to compare with the library's tables.

Prints one line per fact, fields separated by blanks:
  param <kind> <mod_p> <q2> <q_inv> <q2_inv> <one_q2> <b_l2> <M>
  ksigma <sigma> <k_sigma> <k_sigma_bits>
  bernoulli <sigma> <precision> <rows> <hex of every row, most significant byte first>
  ntt <q> <n> <psi> <w[0..n-1] comma-separated> <r[0..n-1] comma-separated>
"""
from decimal import Decimal, getcontext

getcontext().prec = 120

# kind: n, q, d, kappa, B2, nz1, nz2 (the parameter table's authority)
ROWS = {
    0: (256, 7681, 5, 12, 2492, 141, 39),
    1: (512, 12289, 10, 23, 12872, 154, 0),
    2: (512, 12289, 10, 23, 11074, 154, 0),
    3: (512, 12289, 9, 30, 10206, 216, 16),
    4: (512, 12289, 8, 39, 9901, 231, 31),
}
# sigma: Bernoulli table rows
SIGMAS = {100: 19, 107: 19, 215: 21, 250: 21, 271: 22}


def max_norm_s(n, nz1, nz2):
    """Largest |f|^2 + |2g - 1|^2 over f, g with nz1 entries +-1 and nz2 entries +-2, by search
    over the constant coefficient of g (the only one the -1 touches)."""
    best = 0
    for g0 in (0, 1, -1, 2, -2):
        ones, twos = nz1 - (abs(g0) == 1), nz2 - (abs(g0) == 2)
        if ones < 0 or twos < 0:
            continue
        f = nz1 + 4 * nz2
        g = 4 * ones + 16 * twos + (2 * g0 - 1) ** 2
        best = max(best, f + g)
    return best


def least_primitive_root(q):
    factors = [p for p in range(2, q) if (q - 1) % p == 0 and all(p % d for d in range(2, p))]
    return next(g for g in range(2, q) if all(pow(g, (q - 1) // p, q) != 1 for p in factors))


def main():
    for kind, (n, q, d, kappa, b2, nz1, nz2) in ROWS.items():
        one_q2 = pow(q + 2, -1, 2 * q)
        m_bound = kappa * max_norm_s(n, nz1, nz2)
        print('param', kind, (2 * q) // 2**d, 2 * q, 2**32 // q, 2**32 // (2 * q), one_q2, b2 * b2,
              m_bound)
    sigma2 = 1 / (2 * Decimal(2).ln()).sqrt()
    for sigma, rows in SIGMAS.items():
        k = int((Decimal(sigma) / sigma2).to_integral_value(rounding='ROUND_CEILING'))
        print('ksigma', sigma, k, k.bit_length())
        # exp(-2^i / (2 sigma'^2)) with sigma'^2 = k^2 / (2 ln 2) is 2^(-2^i / k^2)
        for precision in (64, 128):
            cells = []
            for i in range(rows):
                exponent = Decimal(precision) - Decimal(2**i) / Decimal(k * k)
                value = (Decimal(2) ** exponent).to_integral_value()
                cells.append(int(value).to_bytes(precision // 8, 'big').hex())
            print('bernoulli', sigma, precision, rows, ''.join(cells))
    for q, n in ((7681, 256), (12289, 512)):
        psi = pow(least_primitive_root(q), (q - 1) // (2 * n), q)
        assert pow(psi, n, q) == q - 1
        n_inv = pow(n, -1, q)
        w = [pow(psi, i, q) for i in range(n)]
        r = [(-pow(psi, i, q) * n_inv) % q for i in range(n)]
        print('ntt', q, n, psi, ','.join(map(str, w)), ','.join(map(str, r)))


if __name__ == '__main__':
    main()
