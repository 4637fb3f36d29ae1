"""What the package's checks share: a value of a build's CMake cache, and the run of a check in
a scratch folder of its own that reports its failures."""
import os
import re
import shutil
import tempfile


def cache_value(build, name):
    """The value of name in build's CMakeCache.txt, or None."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            found = re.search(r"^%s:[A-Z]*=(.*)$" % re.escape(name), f.read(), re.M)
    except OSError:
        return None
    return found.group(1) if found else None


def run_check(check, prefix, *args):
    """check(work, *args) gives its failures; each is printed. Exit status 1 when any."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        failures = check(work, *args)
    finally:
        shutil.rmtree(work, True)
    for failure in failures:
        print(failure)
    return 1 if failures else 0
