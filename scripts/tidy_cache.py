"""Which checks of scripts/tidy a build folder has already seen pass, as they stand now.

A check (a unit of the work folder or a file alone) passes or fails by what clang reads for it
and by how clang-tidy is asked: its key is a digest of the salt (clang-tidy's version, the
.clang-tidy rules, the header filter and the name check's own scripts: salt()), its compile
commands (a unit's and those of its files, which it is checked with when it does not compile as
one), the content of every file its preprocessing reads (clang-scan-deps lists them, system
headers included) and the names in the folders of the checkout and of the build that it searches
for headers, so that a header added in front of another is seen. A check whose key has a file in
the cache folder passed before and is left out; scripts/tidy adds the key of each check that
passes. A check whose files clang-scan-deps cannot read is always run, and so is every check
when the cache cannot be read.
"""
import hashlib
import json
import os
import shlex
import subprocess
import sys

SCAN = "clang-scan-deps-14"


def make_rules(text):
    """The prerequisites of each rule of a Makefile dependency text, in order."""
    rules = []
    for line in text.replace("\\\n", " ").splitlines():
        target, colon, rest = line.partition(": ")
        if not colon:
            continue
        words = rest.replace("\\ ", "\0").split()
        rules.append([w.replace("\0", " ") for w in words])
    return rules


def scan(work, entries, jobs):
    """Each entry's source -> the files its preprocessing reads, from clang-scan-deps (a source
    that does not preprocess is left out). Those a parallel scan misses are scanned once more
    alone: a scan of several at once now and then leaves one out."""
    deps = {}
    for attempt, left in enumerate((entries, None)):
        if left is None:
            left = [e for e in entries if os.path.normpath(e["file"]) not in deps]
            jobs = 1
        if not left:
            break
        db = os.path.join(work, "scan_commands_%d.json" % attempt)
        with open(db, "w") as out:
            json.dump(left, out)
        found = subprocess.run(
            [SCAN, "--compilation-database=" + db, "-j", str(jobs)],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            text=True,
            check=False,
        ).stdout
        for rule in make_rules(found):
            # The first prerequisite is the source itself.
            if rule:
                deps[os.path.normpath(rule[0])] = [os.path.normpath(p) for p in rule]
    return deps


class Digests:
    """Content digests of files and listings of folders, each read once."""

    def __init__(self):
        self.files = {}
        self.folders = {}

    def file(self, path):
        if path not in self.files:
            digest = hashlib.sha256()
            try:
                with open(path, "rb") as source:
                    for block in iter(lambda: source.read(1 << 20), b""):
                        digest.update(block)
                self.files[path] = digest.hexdigest()
            except OSError:
                self.files[path] = "missing"
        return self.files[path]

    def folder(self, path):
        if path not in self.folders:
            try:
                self.folders[path] = "\n".join(sorted(os.listdir(path)))
            except OSError:
                self.folders[path] = "missing"
        return self.folders[path]


def include_folders(command, directory):
    """The folders a command names for headers."""
    args = shlex.split(command)
    folders = []
    for i, arg in enumerate(args):
        for option in ("-I", "-isystem", "-iquote"):
            if arg == option and i + 1 < len(args):
                folders.append(args[i + 1])
            elif arg.startswith(option) and len(arg) > len(option):
                folders.append(arg[len(option):])
    return [os.path.normpath(os.path.join(directory, f)) for f in folders]


def key(salt_bytes, work, own, entry, file_entries, deps, digests):
    """The digest that decides a check's result. The work folder's random name is left out, and
    so is where it sorts: the paths go in by the names they are hashed with, so a unit file sorts
    to the same place among the checkout's files whatever the work folder is called."""
    digest = hashlib.sha256(salt_bytes)

    def masked(text):
        return text.replace(work, "@work@")

    def add(*texts):
        for text in texts:
            digest.update(masked(text).encode() + b"\0")

    folders = set()
    for e in [entry] + file_entries:
        add("command", e["directory"], e["command"])
        folders.update(include_folders(e["command"], e["directory"]))
    for path in sorted(set(deps), key=masked):
        add("file", path, digests.file(path))
        folders.add(os.path.dirname(path))
    for folder in sorted(folders, key=masked):
        if folder.startswith(own):
            add("folder", folder, digests.folder(folder))
    return digest.hexdigest()


def unit_files(path):
    """The files a unit of the work folder includes."""
    files = []
    with open(path) as unit:
        for line in unit:
            if line.startswith('#include "'):
                files.append(os.path.normpath(line[len('#include "'):-2]))
    return files


def salt(tidy, header_filter):
    """What decides every check's result beside its own files."""
    digest = hashlib.sha256()
    version = subprocess.run([tidy, "--version"], stdout=subprocess.PIPE, check=True).stdout
    digest.update(version + header_filter.encode() + b"\0")
    here = os.path.dirname(os.path.abspath(__file__))
    for name in ("tidy", "tidy_commands.py", "tidy_units.py", "tidy_cache.py"):
        with open(os.path.join(here, name), "rb") as script:
            digest.update(script.read() + b"\0")
    with open(".clang-tidy", "rb") as rules:
        digest.update(rules.read())
    return digest.digest()


def pending(work, cache, salt_bytes, whole, checks):
    """The checks still to run, in the order given, each with the file of its key (empty when it
    has none). With `whole` (the whole checkout checked) the keys no check has any more are
    removed, so the folder does not grow with every change."""
    try:
        return _pending(work, cache, salt_bytes, whole, checks)
    except (OSError, ValueError, subprocess.SubprocessError) as error:
        print("scripts/tidy: no cache of passed checks (%s); checking everything" % error,
              file=sys.stderr)
        return [(check, "") for check in checks]


def _pending(work, cache, salt_bytes, whole, checks):
    work = os.path.abspath(work)
    root = os.getcwd()
    own = tuple(os.path.abspath(f) + "/" for f in (root, os.path.dirname(os.path.abspath(cache))))
    with open(os.path.join(work, "compile_commands.json")) as db:
        entries = {os.path.normpath(e["file"]): e for e in json.load(db)}
    wanted = [entries[os.path.normpath(c)] for c in checks if os.path.normpath(c) in entries]
    deps = scan(work, wanted, os.environ.get("JOBS", os.cpu_count()))
    digests = Digests()
    os.makedirs(cache, exist_ok=True)
    keys = set()
    left = []
    for check in checks:
        path = os.path.normpath(check)
        found = None
        if path in entries and path in deps:
            files = unit_files(path) if path.startswith(work + "/") else []
            if all(f in entries for f in files):
                file_entries = [entries[f] for f in files]
                found = key(salt_bytes, work, own, entries[path], file_entries, deps[path], digests)
                keys.add(found)
        if found and os.path.exists(os.path.join(cache, found)):
            continue
        left.append((check, os.path.join(cache, found) if found else ""))
    if whole:
        for name in os.listdir(cache):
            if name not in keys:
                os.remove(os.path.join(cache, name))
    return left
