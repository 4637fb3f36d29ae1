"""Which C++ files of one compile command scripts/tidy can check as one translation unit.

Two files do not fit in one unit when both declare the same name at namespace scope (constants,
helpers and types in anonymous namespaces, test names), define the same macro or include the same
file that has no guard. The files are formatted, so such declarations start at the left margin:
the names read there (in a file and in the headers beside it that it includes) stand for them. A
unit that still does not compile is checked file by file by scripts/tidy, so a name missed here
costs time, not a finding.
"""
import functools
import os
import re

TEST_NAME = re.compile(
    r"^(?:TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P)\((\w+),\s*(\w+)"
)
TYPE = re.compile(r"^(?:class|struct|union|enum(?: class)?)\s+(?:\[\[\w+\]\]\s+)?(\w+)[^;]*$")
ALIAS = re.compile(r"^using\s+(\w+)\s*=")
USING = re.compile(r"^using\s+([\w:]*::(\w+));")
MACRO = re.compile(r"^#\s*define\s+(\w+)")
INCLUDE = re.compile(r'^#\s*include\s+"([^"]+)"')
BESIDE = re.compile(r'^#\s*include\s+"([^"]+\.h)"', re.MULTILINE)
TEMPLATE = re.compile(r"^template\s*<.*?>\s*")
# What a declaration declares: the first unqualified name before a (, [, =, ; or {.
DECLARED = re.compile(r"^[^(=\[;{]*?(?<![\w:~])(\w+)\s*(?:\(|\[|=|;|\{)")
INCLUDED = (".h", ".hpp", ".inc", ".moc")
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


def file_names(path):
    """The names a file declares, with those of the headers beside it that it includes: two files
    that include the same header share its names without a clash (its guard lets it in once)."""
    with open(path, errors="replace") as source:
        text = source.read()
    names = {}
    for header in BESIDE.findall(text):
        header = os.path.normpath(os.path.join(os.path.dirname(path), header))
        if os.path.isfile(header):
            with open(header, errors="replace") as source:
                names.update(dict.fromkeys(declared_names(source.read()), header))
    names.update(declared_names(text))
    return names


def clash(names, others):
    return any(n in others and (names[n] is None or names[n] != others[n]) for n in names)


@functools.lru_cache(maxsize=None)
def entries_of(folder):
    """What an #include line can name in a folder: its headers and its folders."""
    try:
        entries = os.listdir(folder)
    except OSError:
        return ()
    return tuple(
        e for e in entries if e.endswith(INCLUDED) or os.path.isdir(os.path.join(folder, e))
    )


class Unit:
    """Files checked as one, with the include folders and the macros of all of them."""

    def __init__(self):
        self.paths = []
        self.names = {}  # declared name -> what declares it (declared_names)
        self.folders = []  # include folders, in the order the files name them
        self.found = {}  # what an #include can name in those folders -> the folder it is in
        self.macros = {}  # macro -> its -D option

    def fits(self, names, folders, macros):
        """Whether a file fits: no name of it clashes, no macro has another value, and whatever
        the unit's and its include folders hold lies in one folder only, so that each of its
        #include lines finds the file it finds alone."""
        if not self.paths:
            return True
        return (
            not clash(names, self.names)
            and all(self.macros.get(m, d) == d for m, d in macros.items())
            and all(self.found.get(e, f) == f for f in folders for e in entries_of(f))
        )

    def add(self, path, names, folders, macros):
        self.paths.append(path)
        self.names.update(names)
        for folder in folders:
            if folder not in self.folders:
                self.folders.append(folder)
                for entry in entries_of(folder):
                    self.found.setdefault(entry, folder)
        self.macros.update(macros)


def units(files, most):
    """Units of at most `most` of the files ((path, include folders, {macro: -D option})) that
    fit together."""
    chosen = []
    for path, folders, macros in files:
        names = file_names(path)
        unit = next(
            (u for u in chosen if len(u.paths) < most and u.fits(names, folders, macros)), None
        )
        if unit is None:
            unit = Unit()
            chosen.append(unit)
        unit.add(path, names, folders, macros)
    return chosen
