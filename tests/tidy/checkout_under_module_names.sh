#!/usr/bin/env bash
# Runs scripts/tidy from a copy of the checkout at <tmp>/tests/service/gui/checkout, with the
# build's compile commands moved along for the given files (copy_checkout.sh).
# Usage: <source root> <build folder> <file>...
set -euo pipefail
src=$1 build=$2
shift 2
. "$(dirname "$0")/copy_checkout.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/tests/service/gui/checkout
copy_checkout "$src" "$build" "$copy" "$@"
XOQ_TIDY_BUILD=build/tidy JOBS=${JOBS:-2} "$copy/scripts/tidy" "$@"
