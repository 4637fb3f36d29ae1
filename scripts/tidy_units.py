"""Which C++ files of one compile command scripts/tidy can check as one translation unit.

Two files do not fit in one unit when both declare the same name at namespace scope (constants,
helpers and types in anonymous namespaces, test names), define the same macro or include the same
file that has no guard. The files are formatted, so such declarations start at the left margin:
the names read there stand for them. A unit that still does not compile is checked file by file
by scripts/tidy, so a name missed here costs time, not a finding.
"""
import re

TEST_NAME = re.compile(
    r"^(?:TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P)\((\w+),\s*(\w+)"
)
TYPE = re.compile(r"^(?:class|struct|union|enum(?: class)?)\s+(?:\[\[\w+\]\]\s+)?(\w+)[^;]*$")
ALIAS = re.compile(r"^using\s+(\w+)\s*=")
USING = re.compile(r"^using\s+([\w:]*::(\w+));")
MACRO = re.compile(r"^#\s*define\s+(\w+)")
INCLUDE = re.compile(r'^#\s*include\s+"([^"]+)"')
TEMPLATE = re.compile(r"^template\s*<.*?>\s*")
# What a declaration declares: the first unqualified name before a (, [, =, ; or {.
DECLARED = re.compile(r"^[^(=\[;{]*?(?<![\w:~])(\w+)\s*(?:\(|\[|=|;|\{)")
KEYWORDS = {"namespace", "extern", "static_assert", "return", "using", "typedef", "friend"}
# Lines that declare nothing another file could clash with.
NOTHING = ("namespace", "using namespace")


def declared_name(line):
    """The name a line at the left margin declares and, for a using-declaration, what it names
    (None for anything else); None when it declares nothing."""
    found = MACRO.match(line)
    if found:
        return found.group(1), None
    found = INCLUDE.match(line)
    if found:
        return (found.group(1), None) if not found.group(1).endswith(".h") else None
    found = TEST_NAME.match(line)
    if found:
        return "%s.%s" % found.groups(), None
    found = USING.match(line)
    if found:
        return found.group(2), found.group(1)
    found = TYPE.match(line) or ALIAS.match(line) or DECLARED.match(line)
    # Names in capitals are macros called at the left margin (Q_DECLARE_METATYPE(...)).
    if found and found.group(1) not in KEYWORDS and not found.group(1).isupper():
        return found.group(1), None
    return None


def declared_names(text):
    """Names a file declares at namespace scope: name -> what declares it. Two files clash on a
    name unless both declare it by the same using-declaration."""
    names = {}
    for line in text.splitlines():
        line = TEMPLATE.sub("", line.rstrip())
        at_margin = line and line[0] not in " \t/*}" and not line.startswith(NOTHING)
        declared = declared_name(line) if at_margin else None
        if declared:
            names[declared[0]] = declared[1]
    return names


def clash(names, others):
    return any(n in others and (names[n] is None or names[n] != others[n]) for n in names)


def units(paths, most):
    """The paths in units of at most `most` files, no two of a unit declaring the same name."""
    chosen = []  # (paths, the names they declare)
    for path in paths:
        with open(path, errors="replace") as source:
            names = declared_names(source.read())
        for unit, declared in chosen:
            if len(unit) < most and not clash(names, declared):
                unit.append(path)
                declared.update(names)
                break
        else:
            chosen.append(([path], dict(names)))
    return [unit for unit, _ in chosen]
