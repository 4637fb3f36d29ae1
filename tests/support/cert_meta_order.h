// The order in which the certificate metadata reader visits the items of a section, and names
// laid out against it: shared by the metadata tests and the load benchmark.
#ifndef XOQ_TESTS_CERT_META_ORDER_H
#define XOQ_TESTS_CERT_META_ORDER_H

#include <cstddef>
#include <vector>

namespace cert_meta_order {

// Appends the positions of [a, b] as the reader visits them: middle first, then both halves.
inline void visit(size_t a, size_t b, std::vector<size_t> &out)
{
    if (a == b) {
        out.push_back(a);
        return;
    }
    const size_t m = a + (b - a) / 2;
    out.push_back(m + 1);
    visit(a, m, out);
    if (m + 1 < b) {
        visit(m + 2, b, out);
    }
}

// For n items, the rank of the name to give each position so that the reader meets the names in
// ascending order: inserted one by one into a plain search tree they would make it a chain.
inline std::vector<size_t> chainRanks(size_t n)
{
    std::vector<size_t> order, rankAt(n);
    visit(0, n - 1, order);
    for (size_t r = 0; r < n; ++r) {
        rankAt[order[r]] = r;
    }
    return rankAt;
}

} // namespace cert_meta_order

#endif
