#!/usr/bin/env python3
"""Prepares the name check of scripts/tidy from a build's compile commands.

Usage: tidy_commands.py <build folder> <checkout root> <module folders regex> <work folder>
       <clang-tidy> [files...]

Writes <work folder>/compile_commands.json: the build's commands of the checkout's C++ files,
without GCC's precompiled-header options (clang reads no GCC precompiled header, and each file is
checked as it is written, with no header put in front of it). Most of a file's check is clang
reading the Qt and GoogleTest headers, so files whose commands agree (but for their include
folders and string macros) are also checked together: a unit in the work folder includes a group
of them, so that those headers are read once per group (scripts/tidy_units.py says which fit).
Prints the header filter, the number of files and the number of checks (units and files alone),
then the checks to run, the longest first, so that no long one is left to run alone at the end,
each as "<check>\t<file of its key>": those that passed before as they are now are left out
(scripts/tidy_cache.py says when). A unit names its files in its #include lines; scripts/tidy
checks them one by one when they do not compile as one.
"""
import json
import os
import re
import shlex
import sys

import tidy_cache
import tidy_units

# The most files in one unit: more read the headers fewer times, fewer keep all cores busy.
UNIT_FILES = 16

# Macros that name a path or a text. A unit takes these and the include folders of the checkout
# and of the build (Qt's generated headers among them) of all its files, when they fit
# (tidy_units.Unit), so they do not part files into groups.
STRING_MACRO = re.compile(r'^-D(\w+)=".*"$')

# Options that make no difference to what clang reads of a file.
NO_DIFFERENCE = {"-fPIE", "-fPIC", "-c"}


def compile_seconds(build):
    """Seconds the build spent on each object file, from Ninja's log (empty when there is none)."""
    seconds = {}
    try:
        with open(os.path.join(build, ".ninja_log")) as log:
            for line in log:
                fields = line.rstrip("\n").split("\t")
                if len(fields) == 5 and not line.startswith("#"):
                    seconds[fields[3]] = (int(fields[1]) - int(fields[0])) / 1000
    except OSError:
        pass
    return seconds


def is_pch_file(path):
    return path.endswith(("/cmake_pch.hxx", "/cmake_pch.hxx.pch"))


def without_pch(args):
    """The compiler arguments less -Winvalid-pch and CMake's precompiled header: GCC's -include of
    cmake_pch.hxx, or clang's -Xclang -include-pch and -Xclang -include pairs."""
    kept = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg == "-Winvalid-pch":
            i += 1
        elif arg == "-include" and i + 1 < len(args) and is_pch_file(args[i + 1]):
            i += 2
        elif (arg == "-Xclang" and args[i + 1:i + 2] in (["-include-pch"], ["-include"])
              and args[i + 2:i + 3] == ["-Xclang"] and i + 3 < len(args)
              and is_pch_file(args[i + 3])):
            i += 4
        else:
            kept.append(arg)
            i += 1
    return kept


def object_of(args):
    return args[args.index("-o") + 1] if "-o" in args else ""


def split_command(entry, args, own):
    """A file's command as what it shares with the others of its group (no file, object file or
    option that changes nothing), its include folders below the `own` folders and its string
    macros."""
    shared, folders, macros = [], [], {}
    skip = False
    for arg in args:
        macro = STRING_MACRO.match(arg)
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg.startswith("-I") and os.path.normpath(arg[2:]).startswith(own):
            folders.append(os.path.normpath(arg[2:]))
        elif macro:
            macros[macro.group(1)] = arg
        elif arg not in NO_DIFFERENCE and arg != entry["file"]:
            shared.append(arg)
    return (entry["directory"], tuple(shared)), tuple(folders), macros


def unit_entry(work, number, shared, unit):
    """Writes a unit that includes the files of a tidy_units.Unit and answers its command."""
    directory, args = shared
    path = os.path.join(work, "unit-%03d.cc" % number)
    with open(path, "w") as source:
        source.writelines('#include "%s"\n' % file for file in unit.paths)
    own = ["-I" + folder for folder in unit.folders] + list(unit.macros.values())
    command = [args[0]] + own + list(args[1:]) + ["-c", path]
    return path, {"directory": directory, "command": shlex.join(command), "file": path}


def main():
    build, root, modules, work, tidy = sys.argv[1:6]
    wanted = set(sys.argv[6:])
    ours = re.compile(r"^(%s|fuzz|resources)/" % modules)
    seconds = compile_seconds(build)
    with open(os.path.join(build, "compile_commands.json")) as db:
        entries = json.load(db)
    chosen = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(path, root)
        if path in chosen or not ours.match(rel) or not rel.endswith((".cc", ".cpp")):
            continue
        if wanted and rel not in wanted:
            continue
        args = without_pch(shlex.split(entry["command"]))
        entry["command"] = shlex.join(args)
        chosen[path] = (seconds.get(object_of(args), 0.0), entry, args)

    own = tuple(os.path.abspath(f) + "/" for f in (root, build))
    groups = {}
    for path in sorted(chosen):
        _, entry, args = chosen[path]
        shared, folders, macros = split_command(entry, args, own)
        groups.setdefault(shared, []).append((path, folders, macros))
    checks = {}  # what to check -> the build's seconds for its files
    units = []
    for shared, files in groups.items():
        for unit in tidy_units.units(files, UNIT_FILES):
            cost = sum(chosen[p][0] for p in unit.paths)
            if len(unit.paths) == 1:
                checks[unit.paths[0]] = cost
                continue
            path, entry = unit_entry(work, len(units), shared, unit)
            units.append(entry)
            checks[path] = cost

    with open(os.path.join(work, "compile_commands.json"), "w") as db:
        json.dump([entry for _, entry, _ in chosen.values()] + units, db, indent=1)
    # Folder names are matched below the checkout only: a checkout that itself lies under a
    # folder called tests/ or service/ must not take the system's and the C library's headers in.
    # The checked C++ files themselves report from the units that include them.
    header_filter = "^%s/((%s)/[^.]*\\.h|(%s|fuzz|resources)/[^.]*\\.(cc|cpp))$" % (
        re.escape(root),
        modules,
        modules,
    )
    print(header_filter)
    print(len(chosen))
    print(len(checks))
    ordered = sorted(checks, key=lambda c: (-checks[c], c))
    salt = tidy_cache.salt(tidy, header_filter)
    cache = os.path.join(build, "tidy-cache")
    for check, key in tidy_cache.pending(work, cache, salt, not wanted, ordered):
        print("%s\t%s" % (check, key))


if __name__ == "__main__":
    main()
