#!/usr/bin/env python3
"""The summary at the end of `make test` names what was skipped: scripts/test-skips, given what
ctest printed and the LastTest.log of a run with a test that skipped itself (as the end-to-end
tests do without root), a test that skipped for a missing tool, and a passing program with two
cases skipped inside it (known-answer data that is not there), counts each by its reason.

usage: check_test_skips.py SCRIPTS_DIR   (exit 0 passed, 1 failed)
"""
import os
import subprocess
import sys
import tempfile

CTEST_OUTPUT = """\
    Start 195: e2e_Scenario.test_a
1/4 Test #195: e2e_Scenario.test_a ..........***Skipped   0.31 sec
    Start 22: crypto_test_kat
2/4 Test  #22: crypto_test_kat ..............   Passed    0.50 sec
    Start 4: package_deb_layout
3/4 Test   #4: package_deb_layout ...........***Skipped   0.02 sec
    Start 5: core_test_log
4/4 Test   #5: core_test_log ................   Passed    0.10 sec

100% tests passed, 0 tests failed out of 4
"""


def block(number, name, output):
    return ("----------------------------------------------------------\n"
            "%d/358 Test: %s\nCommand: \"/x/%s\"\nDirectory: /x\n"
            "\"%s\" start time: Dec 17 11:00 UTC\nOutput:\n"
            "----------------------------------------------------------\n"
            "%s<end of output>\nTest time =   0.31 sec\n" % (number, name, name, name, output))


LAST_TEST_LOG = "Start testing: Dec 17 11:00 UTC\n" + "".join([
    block(195, "e2e_Scenario.test_a",
          "test_a (__main__.Scenario.test_a) ... skipped 'needs root'\n\n"
          "----------------------------------------------------------------------\n"
          "Ran 1 test in 0.000s\n\nOK (skipped=1)\n"),
    block(22, "crypto_test_kat",
          "[ RUN      ] Kat.One\n/x/test_kat.cc:38: Skipped\nreference data kat-r1 not found\n"
          "[  SKIPPED ] Kat.One (0 ms)\n[ RUN      ] Kat.Two\n/x/test_kat.cc:90: Skipped\n"
          "reference data kat-r1 not found\n[  SKIPPED ] Kat.Two (0 ms)\n"
          "[  PASSED  ] 0 tests.\n"),
    block(4, "package_deb_layout", "skipped: dpkg-deb is missing\n"),
    block(5, "core_test_log", "[ RUN      ] Log.One\n[       OK ] Log.One (0 ms)\n"),
])

EXPECTED = [
    "make test: 2 tests skipped, and 2 cases inside tests that passed:",
    "     1 tests: needs root",
    "     1 tests: dpkg-deb is missing",
    "     2 cases: reference data kat-r1 not found",
]


def main(scripts_dir):
    with tempfile.TemporaryDirectory(prefix="xoq-skips-") as work:
        os.makedirs(os.path.join(work, "build", "Testing", "Temporary"))
        with open(os.path.join(work, "ctest.log"), "w") as f:
            f.write(CTEST_OUTPUT)
        with open(os.path.join(work, "build", "Testing", "Temporary", "LastTest.log"), "w") as f:
            f.write(LAST_TEST_LOG)
        r = subprocess.run([os.path.join(scripts_dir, "test-skips"),
                            os.path.join(work, "ctest.log"), os.path.join(work, "build")],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           timeout=120)
    got = r.stdout.splitlines()
    if r.returncode != 0 or sorted(got) != sorted(EXPECTED):
        print("scripts/test-skips said (exit %d):\n%s\nnot:\n%s"
              % (r.returncode, r.stdout, "\n".join(EXPECTED)))
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
