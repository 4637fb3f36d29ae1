"""A Debian 12 root for the installed-package scenario, made once with debootstrap and kept
outside every checkout, so that later runs, of any checkout, reuse it.

The root lives in <cache>/bookworm (XOQ_E2E_ROOT_CACHE, /var/cache/yaltovpn-e2e by default). It
is made in <cache>/bookworm.new and renamed into place only once complete, under an exclusive
lock on <cache>/bookworm.lock, so a run that is stopped half-way leaves nothing that passes for
a root: the next run finds no root (or one without its mark, a broken one) and makes it anew.
The packages a package under test depends on are added with apt, under the same lock, where the
root does not have them yet (the booted container has no way out to a mirror). A container
boots it with a writable layer in memory over it (systemd-nspawn --volatile=overlay), under a
shared lock: nothing a run does reaches the kept root, and several runs may boot it at once.
"""
import fcntl
import os
import shutil
import subprocess
import time

from xoqrig import container

SUITE = "bookworm"
# What a user's machine has and a minimal root lacks: the service manager with its journal,
# D-Bus, logind and polkit, and the tools the maintainer scripts and the checks use.
INCLUDE = ("systemd", "systemd-sysv", "dbus", "polkitd", "libpam-systemd", "iproute2", "procps",
           "nftables")
MARK = ".xoq-root-complete"
DEPENDS_MARK = ".xoq-depends"


class Unavailable(Exception):
    """debootstrap or the root cannot be had here: the caller skips."""


def cache_dir():
    return os.environ.get("XOQ_E2E_ROOT_CACHE", "/var/cache/yaltovpn-e2e")


def apt_mirror():
    """The mirror this machine's apt uses (its first deb URI)."""
    for folder, names in (("/etc/apt/sources.list.d", None), ("/etc/apt", ["sources.list"])):
        try:
            files = sorted(names or os.listdir(folder))
        except OSError:
            continue
        for name in files:
            if not (name.endswith(".sources") or name == "sources.list"):
                continue
            try:
                with open(os.path.join(folder, name)) as f:
                    for line in f:
                        words = line.split()
                        if words[:1] == ["URIs:"] and len(words) > 1:
                            return words[1]
                        if words[:1] == ["deb"] and len(words) > 2:
                            return words[-3] if words[1].startswith("[") else words[1]
            except OSError:
                continue
    return "http://deb.debian.org/debian"


class Lock:
    """An flock on a file of the cache, shared or exclusive, held until release."""

    def __init__(self, path, exclusive):
        self.fd = os.open(path, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o644)
        fcntl.flock(self.fd, fcntl.LOCK_EX if exclusive else fcntl.LOCK_SH)

    def release(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def run_logged(argv, log, timeout):
    with open(log, "a") as out:
        out.write("$ %s\n" % " ".join(argv))
        out.flush()
        r = subprocess.run(argv, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                           timeout=timeout)
    return r.returncode


def tail(path, lines=25):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


class Root:
    def __init__(self):
        self.cache = cache_dir()
        self.path = os.path.join(self.cache, SUITE)
        self.log = os.path.join(self.cache, SUITE + ".log")

    def usable(self):
        return all(os.path.exists(os.path.join(self.path, p))
                   for p in (MARK, "usr/lib/systemd/systemd", "usr/bin/apt-get", "sbin/ip"))

    def ensure(self, depends=""):
        """The root, made when missing or broken, with depends (a Depends field) installed.
        Returns a shared lock the caller holds while it boots the root."""
        if shutil.which("debootstrap") is None or shutil.which("systemd-nspawn") is None:
            raise Unavailable("debootstrap or systemd-nspawn is missing (scripts/setup test "
                              "installs debootstrap and systemd-container)")
        os.makedirs(self.cache, mode=0o755, exist_ok=True)
        lock_path = self.path + ".lock"
        shared = Lock(lock_path, exclusive=False)
        if self.usable() and self.depends_met(depends):
            return shared
        shared.release()
        exclusive = Lock(lock_path, exclusive=True)
        try:
            if not self.usable():
                self.make()
            if not self.depends_met(depends):
                self.add_depends(depends)
        finally:
            exclusive.release()
        shared = Lock(lock_path, exclusive=False)
        if not self.usable():
            shared.release()
            raise AssertionError("the root in %s went away under its lock" % self.path)
        return shared

    def make(self):
        began = time.monotonic()
        for stale in (self.path, self.path + ".new"):
            shutil.rmtree(stale, ignore_errors=True)
        new = self.path + ".new"
        with open(self.log, "w") as out:
            out.write("debootstrap of %s into %s\n" % (SUITE, new))
        code = run_logged(["debootstrap", "--variant=minbase", "--include=" + ",".join(INCLUDE),
                           SUITE, new, apt_mirror()], self.log, timeout=3600)
        if code != 0:
            shutil.rmtree(new, ignore_errors=True)
            raise AssertionError("debootstrap failed (%d):\n%s" % (code, tail(self.log)))
        # The container gets its identity at each boot; nothing logs in on its console.
        with open(os.path.join(new, "etc/machine-id"), "w"):
            pass
        with open(os.path.join(new, "etc/hostname"), "w") as f:
            f.write("xoq-e2e\n")
        os.makedirs(os.path.join(new, "xoq"), exist_ok=True)
        with open(os.path.join(new, MARK), "w") as f:
            f.write("made in %.0f s\n" % (time.monotonic() - began))
        os.rename(new, self.path)

    def depends_met(self, depends):
        if not depends:
            return True
        try:
            with open(os.path.join(self.path, DEPENDS_MARK)) as f:
                return depends in f.read().splitlines()
        except OSError:
            return False

    def add_depends(self, depends):
        """apt in the root with this machine's network and resolver, before any boot."""
        name = "xoq-root-%d" % os.getpid()
        chroot = ["systemd-nspawn", "--quiet", "--register=no", "--keep-unit", "-D", self.path,
                  "--machine=" + name, "--bind-ro=/etc/resolv.conf",
                  "--setenv=DEBIAN_FRONTEND=noninteractive"]
        try:
            for step in (["apt-get", "update", "-q"],
                         ["apt-get", "satisfy", "-y", "-q", "--no-install-recommends", depends],
                         ["apt-get", "clean"]):
                code = run_logged(chroot + step, self.log, timeout=1800)
                if code != 0:
                    raise AssertionError("%s in the root failed (%d):\n%s"
                                         % (step[1], code, tail(self.log)))
        finally:
            container.remove_run_folders(name)
        with open(os.path.join(self.path, DEPENDS_MARK), "a") as f:
            f.write(depends + "\n")
