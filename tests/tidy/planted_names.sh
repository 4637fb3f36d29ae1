#!/usr/bin/env bash
# The name check over a copy of the checkout with naming faults planted where checking several
# files as one translation unit could lose them: in a source file of a unit, in a header two files
# of that unit include, and in a file of a unit that does not compile as one (its two files both
# declare a name that only an indented line shows, so the unit is checked file by file). Each
# fault must be named once, at its own file and line, and nothing else.
# Usage: <source root> <build folder>
set -euo pipefail
src=$1 build=$2
. "$(dirname "$0")/copy_checkout.sh"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/checkout
unit=(gui/widgets/src/accessible_widgets.cc gui/widgets/src/clickable_label.cc)
clashing=(gui/screens/src/faq_screen.cc gui/screens/src/information_screen.cc)
copy_checkout "$src" "$build" "$copy" "${unit[@]}" "${clashing[@]}"

# Appends lines to a file of the copy; prints the number of the first one.
plant() {
  local file=$copy/$1
  shift
  echo $(($(wc -l <"$file") + 1))
  printf '%s\n' "$@" >>"$file"
}
in_unit=$(plant "${unit[0]}" 'int Planted_In_Unit(int Bad_Param)' '{' '    return Bad_Param;' '}')
header=gui/widgets/include/clickable_label.h
in_header=$(grep -n '^#endif' "$copy/$header" | tail -1 | cut -d: -f1)
sed -i "${in_header}i void Planted_In_Header();" "$copy/$header"
plant "${clashing[0]}" '    static int plantedClash = 0;' >/dev/null
in_fallback=$(plant "${clashing[1]}" '    static int plantedClash = 0;' 'void Planted_After_Fallback()' '{' '}')

rc=0
out=$(XOQ_TIDY_BUILD=build/tidy JOBS=2 "$copy/scripts/tidy" "${unit[@]}" "${clashing[@]}" 2>&1) || rc=$?
echo "$out"
[ "$rc" -eq 1 ] || { echo "FAIL: status $rc, expected 1"; exit 1; }
expected="${clashing[1]}:$((in_fallback + 1)):6 function Planted_After_Fallback
$header:$in_header:6 function Planted_In_Header
${unit[0]}:$in_unit:25 parameter Bad_Param
${unit[0]}:$in_unit:5 function Planted_In_Unit"
named=$(grep ': error: ' <<<"$out" |
  sed -E "s|^$copy/([^:]+:[0-9]+:[0-9]+): error: invalid case style for ([a-z ]+) '(\w+)'.*|\1 \2 \3|" |
  sort)
if [ "$named" != "$(sort <<<"$expected")" ]; then
  printf 'FAIL: named\n%s\nexpected\n%s\n' "$named" "$expected"
  exit 1
fi
