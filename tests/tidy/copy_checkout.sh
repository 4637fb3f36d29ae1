# Sourced by the name-check tests. copy_checkout <source root> <build folder> <copy> <file>...
# copies the checkout to <copy> (the tracked files as they are in the working tree, so the check
# sees uncommitted work too) and writes <copy>/build/tidy/compile_commands.json with the build's
# commands of the given files moved along (the build folder itself, with its generated headers,
# stays where it is). Exits 77 (skipped) when clang-tidy or the build's commands are missing.
copy_checkout() {
  local src=$1 build=$2 copy=$3
  shift 3
  command -v clang-tidy-14 >/dev/null || { echo "clang-tidy-14 missing (scripts/setup)"; exit 77; }
  [ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json"; exit 77; }
  git clone -q --shared "$src" "$copy"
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
}
