#!/usr/bin/env python3
"""Which files scripts/tidy_units.py lets share one translation unit, over small files made here:
each case is a pair of files (their text, include folders and string macros) and whether they
may be checked as one. Usage: units_cases.py <source root>"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(sys.argv[1], "scripts"))
import tidy_units  # noqa: E402

ANON = "namespace {\n%s\n}\n"
# (case, first file, second file, together); a file is (text, folders, macros).
CASES = [
    ("one constant in both", (ANON % "const int kSeed = 1;", [], {}),
     (ANON % "constexpr int kSeed = 2;", [], {}), False),
    ("one helper in both", (ANON % "QString text(int a)\n{\n}", [], {}),
     (ANON % "template <class T> T *text(QWidget *w)\n{\n}", [], {}), False),
    ("one type in both", ("struct Row {\n};\n", [], {}),
     ("class Row : public Base {\n};\n", [], {}), False),
    ("one test name in both", ("TEST(Cert, Chain)\n{\n}\n", [], {}),
     ("TEST_F(Cert, Chain)\n{\n}\n", [], {}), False),
    ("one macro in both", ("#define XOQ_LEAF 1\n", [], {}), ("#define XOQ_LEAF 2\n", [], {}),
     False),
    ("one unguarded file in both", ('#include "rows.inc"\n', [], {}),
     ('#include "rows.inc"\n', [], {}), False),
    ("a name and a header beside the other file", (ANON % "constexpr int kWaitMs = 1;", [], {}),
     ('#include "fixture.h"\n', [], {}), False),
    ("a name by two using-declarations", ("using cert_test::Bytes;\n", [], {}),
     ("using cert_test::Bytes;\n", [], {}), True),
    ("a name by two other using-declarations", ("using cert_test::Bytes;\n", [], {}),
     ("using enc_test::Bytes;\n", [], {}), False),
    ("one header beside both", ('#include "fixture.h"\n', [], {}),
     ('#include "fixture.h"\n', [], {}), True),
    ("other names, test names, members", ("TEST(Cert, Chain)\n{\n}\nvoid A::run()\n{\n}\n", [], {}),
     ("TEST(Cert, Sign)\n{\n}\nvoid B::run()\n{\n}\nnamespace {\n}\n", [], {}), True),
    ("one header name in two folders", ("", ["one"], {}), ("", ["two"], {}), False),
    ("other headers in two folders", ("", ["one"], {}), ("", ["three"], {}), True),
    ("one folder for both", ("", ["one"], {}), ("", ["one"], {}), True),
    ("a macro with two values", ("", [], {"P": '-DP="/a"'}), ("", [], {"P": '-DP="/b"'}), False),
    ("a macro with one value", ("", [], {"P": '-DP="/a"'}), ("", [], {"P": '-DP="/a"'}), True),
    ("a macro of one file only", ("", [], {"P": '-DP="/a"'}), ("", [], {"Q": '-DQ="/b"'}), True),
]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        write(os.path.join(tmp, "one", "same.h"), "")
        write(os.path.join(tmp, "two", "same.h"), "")
        write(os.path.join(tmp, "three", "other.h"), "")
        write(os.path.join(tmp, "b", "fixture.h"), "constexpr int kWaitMs = 2;\n")
        for number, (case, first, second, together) in enumerate(CASES):
            files = []
            for side, (text, folders, macros) in zip("ab", (first, second)):
                path = os.path.join(tmp, "b" if "fixture.h" in text else side,
                                    "%s%d.cc" % (side, number))
                write(path, text)
                files.append((path, tuple(os.path.join(tmp, f) for f in folders), macros))
            units = tidy_units.units(files, 16)
            if (len(units) == 1) != together:
                print("FAIL: %s: %d units" % (case, len(units)))
                failed += 1
        # A unit holds no more files than it is given room for.
        files = [(os.path.join(tmp, "one", "same.h"), (), {})] * 5
        if [len(u.paths) for u in tidy_units.units(files, 2)] != [2, 2, 1]:
            print("FAIL: units of at most two")
            failed += 1
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
