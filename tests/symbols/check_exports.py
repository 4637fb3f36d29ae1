#!/usr/bin/env python3
"""Checks the names a static library exports.

Every defined global symbol of a C library must carry the project prefix (xoq_ or XOQ_) or stand
in the list of fixed names. A library of C++ code is held to the same rule for its functions and
variables at global scope, with the C++ spelling of the prefix (xoq, Xoq) allowed too; members and
names inside a namespace are named through their class or namespace, and weak definitions of
C++ names are the inline functions and template instances of the headers it includes. Names of
the toolchain's own (a leading double underscore, such as the sanitizers' __odr_asan markers, and
the DW.ref. personality references) are not ours and are skipped.

usage: check_exports.py <nm> <library> <fixed names file> c|cxx
Prints each offending name with the object file that defines it; exit status 1 when there is one.
"""
import re
import subprocess
import sys

PREFIX = {'c': re.compile(r'^(xoq_|XOQ_)'), 'cxx': re.compile(r'^(xoq_|XOQ_|xoq|Xoq)')}
WEAK = set('VWuv')
# "<archive>:<object>:<address> <kind> <name>"; LLVM's nm puts a space before the address, and a
# demangled name may hold colons of its own.
NM_ROW = re.compile(r'^(.+?):\s?[0-9a-fA-F]{8,16} (\S) (.+)$')


def read_fixed(path):
    names = set()
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if line:
                names.add(line)
    return names


def nm_rows(nm, library, *flags):
    """(object file, kind, name) of every defined global symbol, in nm's order."""
    out = subprocess.run([nm, '-A', '-g', '-p', '--defined-only', *flags, library],
                         capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        row = NM_ROW.match(line)
        if row:
            rows.append((row.group(1).split(':')[-1], row.group(2), row.group(3)))
    return rows


def exported(nm, library):
    """(object file, kind, raw name, demangled name) of every defined global symbol."""
    raw = nm_rows(nm, library)
    pretty = nm_rows(nm, library, '-C')
    return [(obj, kind, name, shown) for (obj, kind, name), (_, _, shown) in zip(raw, pretty)]


def global_scope_cxx(demangled):
    """Whether a demangled C++ name is a function or variable outside any class or namespace."""
    head = demangled.split('(', 1)[0]
    # template arguments may hold '::' of their own; only the name's own scope counts
    depth, own = 0, []
    for ch in head:
        if ch == '<':
            depth += 1
        elif ch == '>':
            depth -= 1
        elif depth == 0:
            own.append(ch)
    own = ''.join(own)
    return '::' not in own and not own.startswith(('vtable for', 'typeinfo', 'VTT for',
                                                   'guard variable', 'construction vtable'))


def offenders(rows, fixed, prefix):
    bad, seen = [], set()
    for obj, kind, name, demangled in rows:
        if name.startswith(('__', 'DW.ref.')):
            continue
        if name.startswith('_Z'):
            if kind in WEAK or not global_scope_cxx(demangled):
                continue
            if demangled.startswith('operator'):
                continue  # found through its operands' types, which carry the prefix
            base = demangled.split('(', 1)[0].split('<', 1)[0].strip()
            base = base.rsplit(' ', 1)[-1]
        else:
            base = name
        if prefix.match(base) or base in fixed or demangled in seen:
            continue
        seen.add(demangled)  # an inline variable is defined once in every object using it
        bad.append((obj, demangled))
    return bad


def main(argv):
    if len(argv) != 5 or argv[4] not in PREFIX:
        print(__doc__, file=sys.stderr)
        return 2
    nm, library, fixed_path, language = argv[1:]
    bad = offenders(exported(nm, library), read_fixed(fixed_path), PREFIX[language])
    for obj, name in bad:
        print(f'{library}: {obj}: exported name without the xoq_ prefix: {name}')
    if bad:
        print(f'{len(bad)} name(s): make them static, give them the prefix, or, where the name '
              f'is fixed for callers outside the project, add it to {fixed_path}')
        return 1
    print(f'{library}: every exported name carries the prefix or is a fixed name')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
