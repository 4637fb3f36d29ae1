// Shared by the RingCT20 tests: the public parameters of a kind, released when they go.
#ifndef XOQ_TESTS_RINGCT20_TEST_UTIL_H
#define XOQ_TESTS_RINGCT20_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "xoq_ringct20.h"

namespace ringct20_test {

struct Params {
    ringct20_params_t p{};
    explicit Params(uint32_t kind) { EXPECT_TRUE(ringct20_params_init(&p, kind)); }
    ~Params() { ringct20_params_free(&p); }
    Params(const Params &) = delete;
    Params &operator=(const Params &) = delete;
    size_t k() const { return static_cast<size_t>(p.secret_count); }
};

} // namespace ringct20_test

#endif
