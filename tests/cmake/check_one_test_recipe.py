#!/usr/bin/env python3
"""CONTRIBUTING's recipe for running one test program picks exactly that program: the recipe is
read from CONTRIBUTING.md, given the names of test programs whose names begin another's, and
handed to ctest's listing, which must name that one test alone.

usage: check_one_test_recipe.py CONTRIBUTING.md BUILD_DIR NAME...   (exit 0 passed, 1 failed)
"""
import re
import shlex
import subprocess
import sys


def main(contributing, build_dir, names):
    with open(contributing) as f:
        text = f.read()
    m = re.search(r"`(ctest --preset test -R [^`]*<module>_test_<name>[^`]*)`", text)
    if not m:
        print("no one-test recipe in " + contributing)
        return 1
    failures = []
    for name in names:
        module, _, rest = name.partition("_test_")
        recipe = m.group(1).replace("<module>", module).replace("<name>", rest)
        argv = shlex.split(recipe)
        # The listing of what the recipe would run, in this build folder.
        argv = ["ctest", "--test-dir", build_dir, "-N"] + argv[argv.index("-R"):]
        out = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             timeout=120).stdout
        listed = re.findall(r"Test +#\d+: (\S+)", out)
        if listed != [name]:
            failures.append("%s runs %s, not %s alone" % (recipe, listed, name))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
