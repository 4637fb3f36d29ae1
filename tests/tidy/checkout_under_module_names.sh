#!/usr/bin/env bash
# Runs scripts/tidy from a copy of the checkout at <tmp>/tests/service/gui/checkout, with the
# build's compile commands moved along for the given files (the build folder itself, with its
# generated headers, stays where it is). Usage: <source root> <build folder> <file>...
set -euo pipefail
src=$1 build=$2
shift 2
command -v run-clang-tidy-14 >/dev/null || { echo "run-clang-tidy-14 missing (scripts/setup)"; exit 77; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/tests/service/gui/checkout
git clone -q --shared "$src" "$copy"
# The tracked files as they are in the working tree, so the check sees uncommitted work too.
(cd "$src" && git ls-files -z | xargs -0 cp --parents -t "$copy" 2>/dev/null || true)

mkdir -p "$copy/build/tidy"
python3 - "$src" "$build" "$copy" "$copy/build/tidy/compile_commands.json" "$@" <<'PY'
import json, os, sys
src, build, copy, out, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
src, build = os.path.abspath(src), os.path.abspath(build)
wanted = {os.path.join(src, f) for f in files}
entries = []
for e in json.load(open(os.path.join(build, "compile_commands.json"))):
    if os.path.normpath(os.path.join(e["directory"], e["file"])) not in wanted:
        continue
    # Source paths move to the copy; the build folder's (generated headers) stay.
    keep = "\0build\0"
    for k in ("command", "file"):
        e[k] = e[k].replace(build, keep).replace(src + "/", copy + "/").replace(keep, build)
    entries.append(e)
if len(entries) != len(files):
    sys.exit("compile commands found for %d of %d files" % (len(entries), len(files)))
json.dump(entries, open(out, "w"), indent=1)
PY
XOQ_TIDY_BUILD=build/tidy JOBS=${JOBS:-2} "$copy/scripts/tidy" "$@"
