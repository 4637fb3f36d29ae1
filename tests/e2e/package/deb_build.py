"""The package as `make deb` makes it (dpkg-buildpackage from debian/: the release build of both
programs, the packaged unit, rule and maintainer scripts, the library dependencies read from
the programs), built from a mirror of the checkout kept in the build folder, so that a later run
builds only what changed; and a copy of it that an upgrade takes for newer.
"""
import glob
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "package"))
import package_checks  # noqa: E402

# What a build leaves in the mirror: kept between runs (the release build folder) or made anew.
BUILD_LEFTOVERS = ("obj-", "debian/yaltovpn/", "debian/.debhelper/", "debian/files",
                   "debian/debhelper-build-stamp", "debian/yaltovpn.substvars")


def checkout_files(source):
    """The files of the checkout as its git knows them (changes not yet committed included), or
    every file but the build folder's where it is no git checkout."""
    r = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                        "--exclude-standard"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                       timeout=120)
    if r.returncode == 0:
        names = [n for n in r.stdout.decode().split("\0") if n]
        return [n for n in names if os.path.isfile(os.path.join(source, n))]
    names = []
    for folder, dirs, files in os.walk(source):
        rel = os.path.relpath(folder, source)
        top = rel == "."
        dirs[:] = [d for d in dirs
                   if not (top and (d in ("build", ".git") or d.startswith("obj-")))]
        names += [os.path.normpath(os.path.join(rel, f)) for f in files]
    return names


def mirror(source, tree):
    """tree made to hold exactly the checkout's files, each copied only when it changed (its
    time kept), so the build folder inside sees only real changes."""
    wanted = set(checkout_files(source))
    for name in wanted:
        src, dst = os.path.join(source, name), os.path.join(tree, name)
        s = os.stat(src)
        try:
            d = os.lstat(dst)
            if (d.st_size, d.st_mtime_ns, d.st_mode) == (s.st_size, s.st_mtime_ns, s.st_mode):
                continue
        except OSError:
            pass
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if os.path.lexists(dst):
            os.unlink(dst)
        shutil.copy2(src, dst)
    for folder, dirs, files in os.walk(tree, topdown=True):
        rel = os.path.relpath(folder, tree)
        prefix = "" if rel == "." else rel + "/"
        dirs[:] = [d for d in dirs if not (prefix + d + "/").startswith(BUILD_LEFTOVERS)]
        for f in files:
            name = prefix + f
            if name not in wanted and not name.startswith(BUILD_LEFTOVERS):
                os.unlink(os.path.join(folder, f))


def build(source, work, jobs, log):
    """The .deb's path; AssertionError with the log's tail when dpkg-buildpackage fails."""
    tree = os.path.join(work, "src")
    out = os.path.join(work, "out")
    mirror(source, tree)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # dh skips the steps its stamp and logs record as done: each run builds and packs again.
    for name in ("debian/debhelper-build-stamp", "debian/files"):
        try:
            os.unlink(os.path.join(tree, name))
        except FileNotFoundError:
            pass
    for name in os.listdir(os.path.join(tree, "debian")):
        if name.endswith(".debhelper.log"):
            os.unlink(os.path.join(tree, "debian", name))
    env = dict(os.environ, XOQ_DEB_OUT=out, DEB_BUILD_OPTIONS="noddebs")
    env.pop("XOQ_DEB_PREBUILT", None)
    # -nc: no clean first, which would remove the release build folder a later run reuses.
    argv = ["dpkg-buildpackage", "-b", "-nc", "-uc", "-us", "-j%d" % jobs,
            "--buildinfo-option=-u" + out, "--changes-option=-u" + out,
            "--buildinfo-file=" + os.path.join(out, "yaltovpn.buildinfo"),
            "--changes-file=" + os.path.join(out, "yaltovpn.changes")]
    with open(log, "w") as f:
        r = subprocess.run(argv, cwd=tree, env=env, stdout=f, stderr=subprocess.STDOUT,
                           stdin=subprocess.DEVNULL, timeout=5400)
    debs = [n for n in os.listdir(out) if re.match(r"yaltovpn_.*\.deb$", n)]
    if r.returncode != 0 or len(debs) != 1:
        with open(log, errors="replace") as f:
            raise AssertionError("dpkg-buildpackage failed (%d):\n%s"
                                 % (r.returncode, "".join(f.readlines()[-40:])))
    return os.path.join(out, debs[0])


def cache_value(work, name, default):
    """A value of the release build's cache (the package's own build), or default."""
    caches = glob.glob(os.path.join(work, "src", "obj-*"))
    value = package_checks.cache_value(caches[0], name) if caches else None
    return default if value is None else value


def field(deb, name):
    r = subprocess.run(["dpkg-deb", "-f", deb, name], stdout=subprocess.PIPE, text=True,
                       timeout=60, check=True)
    return r.stdout.strip()


def with_higher_version(deb, work):
    """The same package under a version that sorts after its own, as an upgrade brings."""
    unpacked = os.path.join(work, "repack")
    shutil.rmtree(unpacked, ignore_errors=True)
    subprocess.run(["dpkg-deb", "-R", deb, unpacked], check=True, timeout=300)
    control = os.path.join(unpacked, "DEBIAN", "control")
    with open(control) as f:
        text = f.read()
    version = field(deb, "Version") + "+e2e1"
    with open(control, "w") as f:
        f.write(re.sub(r"(?m)^Version: .*$", "Version: " + version, text))
    out = os.path.join(work, "yaltovpn_%s_amd64.deb" % version)
    subprocess.run(["dpkg-deb", "-Zgzip", "-z1", "-b", unpacked, out], check=True,
                   stdout=subprocess.DEVNULL, timeout=300)
    shutil.rmtree(unpacked, ignore_errors=True)
    return out, version
