#!/usr/bin/env bash
# scripts/check-guards over a few headers made here: a C header of the crypto library with a bare
# guard, one with #pragma once, one whose #define names another guard, two of two modules that
# share one guard, and two sound ones (one indented). Exactly the faulty ones must be named, the
# shared guard at the second header with the first, and the status must say so.
# Usage: <source root>
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

printf '#ifndef DIL_POLY_H\n#define DIL_POLY_H\n#endif\n' >"$tmp/bare.h"
printf '#pragma once\nint xoq_f(void);\n' >"$tmp/pragma.h"
printf '#ifndef XOQ_ONE_H\n#define XOQ_OTHER_H\n#endif\n' >"$tmp/mismatch.h"
printf '/* a comment */\n#ifndef XOQ_GOOD_H\n#define XOQ_GOOD_H\n#endif\n' >"$tmp/good.h"
printf '#ifndef XOQ_TESTS_GOOD_TOO_H\n#define XOQ_TESTS_GOOD_TOO_H\n#endif\n' >"$tmp/good_too.h"
mkdir "$tmp/one" "$tmp/two"
printf '#ifndef XOQ_CMD_SHARED_H\n#define XOQ_CMD_SHARED_H\n#endif\n' >"$tmp/one/shared.h"
cp "$tmp/one/shared.h" "$tmp/two/shared.h"

rc=0
out=$("$src/scripts/check-guards" "$tmp"/*.h "$tmp/one/shared.h" "$tmp/two/shared.h" 2>&1) || rc=$?
echo "$out"
[ "$rc" -eq 1 ] || { echo "FAIL: status $rc, expected 1"; exit 1; }
for bad in bare pragma mismatch; do
  grep -q "^$tmp/$bad.h: " <<<"$out" || { echo "FAIL: $bad.h not named"; exit 1; }
done
grep -q "^$tmp/two/shared.h: .*XOQ_CMD_SHARED_H .*$tmp/one/shared.h" <<<"$out" || {
  echo "FAIL: the shared guard not named at the second header with the first"
  exit 1
}
if grep -q -e "/good" -e "^$tmp/one/" <<<"$out"; then
  echo "FAIL: a sound header was named"
  exit 1
fi
# And the checkout itself, C headers included, is clean.
"$src/scripts/check-guards"
