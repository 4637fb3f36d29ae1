#!/usr/bin/env python3
"""Prepares the name check of scripts/tidy from a build's compile commands.

Usage: tidy_commands.py <build folder> <checkout root> <module folders regex> <work folder>
       [files...]

Writes <work folder>/compile_commands.json: the build's commands of the checkout's C++ files,
without GCC's precompiled-header options (clang reads no GCC precompiled header, and each file is
checked as it is written, with no header put in front of it). Prints the header filter, then the
files to check (all, or those given, as paths from the root), those the build took longest to
compile first, so that no long file is left to run alone at the end.
"""
import json
import os
import re
import shlex
import sys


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


def without_gcc_pch(args):
    """The compiler arguments less -Winvalid-pch and the -include of CMake's cmake_pch.hxx."""
    kept = []
    skip = False
    for i, arg in enumerate(args):
        if skip:
            skip = False
            continue
        if arg == "-Winvalid-pch":
            continue
        if arg == "-include" and i + 1 < len(args) and args[i + 1].endswith("/cmake_pch.hxx"):
            skip = True
            continue
        kept.append(arg)
    return kept


def object_of(args):
    return args[args.index("-o") + 1] if "-o" in args else ""


def main():
    build, root, modules, work = sys.argv[1:5]
    wanted = set(sys.argv[5:])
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
        args = without_gcc_pch(shlex.split(entry["command"]))
        entry["command"] = shlex.join(args)
        chosen[path] = (seconds.get(object_of(args), 0.0), entry)
    with open(os.path.join(work, "compile_commands.json"), "w") as db:
        json.dump([entry for _, entry in chosen.values()], db, indent=1)
    # Folder names are matched below the checkout only: a checkout that itself lies under a
    # folder called tests/ or service/ must not take the system's and the C library's headers in.
    print("^%s/(%s)/[^.]*\\.h$" % (re.escape(root), modules))
    for path in sorted(chosen, key=lambda p: (-chosen[p][0], p)):
        print(path)


if __name__ == "__main__":
    main()
