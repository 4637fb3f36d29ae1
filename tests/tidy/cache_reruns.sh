#!/usr/bin/env bash
# The name check's cache of passed checks over a copy of the checkout: a second run of unchanged
# files checks nothing again, a naming fault planted in a header that one of two checks reads is
# found on the next run and that check alone runs again, and once the header is as it was the
# check it passed before is left out again, wherever the check keeps its work folder. Files of two
# compile commands make two checks.
# Usage: <source root> <build folder>
set -euo pipefail
src=$1 build=$2
. "$(dirname "$0")/copy_checkout.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/checkout
files=(gui/widgets/src/accessible_widgets.cc gui/widgets/src/clickable_label.cc
  service/main/src/xoq_chain_vpn_service.cc)
copy_checkout "$src" "$build" "$copy" "${files[@]}"

# The check's work folder has a random name. Here it lies beside the copy, in $tmp/a (its paths
# sort before the copy's) or in $tmp/z (after them): runs that compare keys use both, so that a key
# that hangs on the name shows every time.
mkdir "$tmp/a" "$tmp/z"
# Runs the check with its work folder in $tmp/$1; prints its output and the status it ended
# with, last.
run() {
  local rc=0 out
  out=$(TMPDIR=$tmp/$1 XOQ_TIDY_BUILD=build/tidy JOBS=2 "$copy/scripts/tidy" "${files[@]}" 2>&1) ||
    rc=$?
  printf '%s\nstatus %s\n' "$out" "$rc"
}
expect() {
  local what=$1 out=$2
  shift 2
  for pattern in "$@"; do
    grep -qE -- "$pattern" <<<"$out" || {
      printf 'FAIL: %s: no line matches %s in\n%s\n' "$what" "$pattern" "$out"
      exit 1
    }
  done
}

out=$(run a)
expect "first run" "$out" '\(0 of 2 checks unchanged' '^status 0$'
out=$(run z)
expect "second run" "$out" '\(2 of 2 checks unchanged' '^status 0$'

header=gui/widgets/include/clickable_label.h
cp "$copy/$header" "$tmp/header"
line=$(grep -n '^#endif' "$copy/$header" | tail -1 | cut -d: -f1)
sed -i "${line}i void Planted_In_Header();" "$copy/$header"
out=$(run a)
expect "a fault planted in a header" "$out" \
  "^$copy/$header:$line:6: error: invalid case style for function 'Planted_In_Header'" \
  '^status 1$'
out=$(run z)
expect "the fault again" "$out" "'Planted_In_Header'" '^status 1$'

cp "$tmp/header" "$copy/$header"
out=$(run z)
expect "the header as it was" "$out" '\(2 of 2 checks unchanged' '^status 0$'
# The header's own folder gains a file: only the check that searches it runs again.
touch "$copy/gui/widgets/include/new_header.h"
out=$(run a)
expect "a new header beside it" "$out" '\(1 of 2 checks unchanged' '^status 0$'
