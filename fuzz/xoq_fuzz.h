#ifndef XOQ_FUZZ_H
#define XOQ_FUZZ_H

/* The entry point every fuzz target defines: libFuzzer calls it with each input, and the seeded
 * loops of the test build call it the same way. The input is read only; the result is 0. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

XOQ_END_DECLS

#endif
