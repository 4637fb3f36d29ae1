"""A Debian root (xoqrig.debroot) booted by a real systemd as PID 1 (systemd-nspawn -b) in a
network namespace the caller made, so that a package's unit runs as on a user's machine.

The container writes to a layer in memory over the root (--volatile=overlay), sees the caller's
folder `share` as /xoq (read-only) and has /dev/net/tun. Its processes are reached from here
through its PID 1 (`leader`): `run` enters all of its namespaces, `in_pid_namespace` only its PID
namespace, for a client of a socket that asks the kernel who connected (from outside that
namespace the peer's pid reads as 0). `stop` powers it off, kills nspawn past a bound, and takes
away what the boot made: the cgroups of its own and nspawn's folders for it under
/run/systemd/nspawn.
"""
import os
import re
import shutil
import signal
import subprocess
import time

from xoqrig import waits

# The hierarchies a service manager would give the container a cgroup in (this machine's PID 1
# is not one, so nspawn, kept in its caller's unit, is put into one here).
CGROUP_HIERARCHIES = ("/sys/fs/cgroup/systemd", "/sys/fs/cgroup/unified", "/sys/fs/cgroup")
NSPAWN_RUN = "/run/systemd/nspawn"
PATH = "PATH=/usr/sbin:/usr/bin:/sbin:/bin"


class Container:
    def __init__(self, root, name, netns, share, log):
        self.root, self.name, self.netns, self.share, self.log = root, name, netns, share, log
        self.proc = None
        self.cgroups = []

    def boot(self, timeout=None):
        """Boots and waits until systemd says the system runs (or runs degraded)."""
        for h in CGROUP_HIERARCHIES:
            if os.path.exists(os.path.join(h, "cgroup.procs")):
                path = os.path.join(h, self.name)
                os.makedirs(path, exist_ok=True)
                self.cgroups.append(path)
        cgroups = self.cgroups

        def own_cgroup():
            for path in cgroups:
                with open(os.path.join(path, "cgroup.procs"), "w") as f:
                    f.write(str(os.getpid()))

        out = open(self.log, "a")
        self.proc = subprocess.Popen(
            ["systemd-nspawn", "--quiet", "--register=no", "--keep-unit", "--boot",
             "--console=passive", "-D", self.root, "--volatile=overlay",
             "--machine=" + self.name, "--network-namespace-path=/run/netns/" + self.netns,
             "--bind=/dev/net/tun", "--capability=CAP_NET_ADMIN",
             "--bind-ro=%s:/xoq" % self.share],
            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
            preexec_fn=own_cgroup)
        out.close()
        deadline = time.monotonic() + (timeout or waits.hang_bound(120))
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise AssertionError("nspawn ended with %d:\n%s"
                                     % (self.proc.returncode, self.log_tail()))
            if self.leader() is not None:
                r = self.run(["systemctl", "is-system-running"], timeout=30)
                if r.stdout.strip() in ("running", "degraded"):
                    return r.stdout.strip()
            time.sleep(0.5)
        raise AssertionError("the container did not come up:\n" + self.log_tail())

    def log_tail(self, lines=30):
        try:
            with open(self.log, errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""

    def leader(self):
        """The container's PID 1 as seen from here: nspawn's child that is 1 inside; None
        before it is there."""
        if self.proc is None:
            return None
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/status" % entry) as f:
                    fields = dict(line.split(":", 1) for line in f if ":" in line)
            except OSError:
                continue  # gone meanwhile
            if (fields.get("PPid", "").strip() == str(self.proc.pid)
                    and fields.get("NSpid", "").split()[-1:] == ["1"]):
                return int(entry)
        return None

    def path(self, inside):
        """A path of the container's file system, as seen from here."""
        return "/proc/%d/root%s" % (self.leader(), inside)

    def run(self, argv, timeout=None, env=()):
        """argv inside the container, in all its namespaces, with a clean environment."""
        pid = self.leader()
        cmd = ["nsenter", "-t", str(pid), "-m", "-u", "-i", "-n", "-p", "-C", "--root",
               "--wd=/", "env", "-i", PATH, "LANG=C.UTF-8"] + list(env) + list(argv)
        return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              stdin=subprocess.DEVNULL, timeout=timeout or waits.hang_bound())

    def in_pid_namespace(self, argv, timeout=None):
        """argv from this machine's file system, inside the container's PID namespace only."""
        cmd = ["nsenter", "-t", str(self.leader()), "-p", "--"] + list(argv)
        return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              stdin=subprocess.DEVNULL, timeout=timeout or waits.hang_bound())

    def stop(self):
        """Powers off; SIGKILL of nspawn past a bound; then its cgroups and run folders."""
        if self.proc is not None and self.proc.poll() is None:
            if self.leader() is not None:
                try:
                    self.run(["systemctl", "poweroff", "--no-block"], timeout=30)
                except subprocess.TimeoutExpired:
                    pass
            try:
                self.proc.wait(timeout=waits.hang_bound(60))
            except subprocess.TimeoutExpired:
                self.proc.send_signal(signal.SIGKILL)
                self.proc.wait(timeout=30)
        self.proc = None
        remove_cgroups(self.cgroups)
        self.cgroups = []
        remove_run_folders(self.name)


def remove_cgroups(paths):
    """The cgroups at paths and below removed, with every process still in them killed first
    (the container's PID 1 outlives a killed nspawn): tried until a bound only a hang exceeds."""
    deadline = time.monotonic() + waits.hang_bound()
    while True:
        left = [p for p in paths if os.path.isdir(p)]
        if not left or time.monotonic() > deadline:
            return
        for path in left:
            # Deepest first: the container's systemd made its own below ours.
            for folder, _, _ in sorted(os.walk(path), key=lambda w: -w[0].count("/")):
                try:
                    with open(os.path.join(folder, "cgroup.procs")) as f:
                        pids = [int(line) for line in f if line.strip()]
                except OSError:
                    pids = []
                for pid in pids:
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                try:
                    os.rmdir(folder)
                except OSError:
                    pass
        time.sleep(0.1)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def sweep(prefix):
    """What a run that was killed left of its container, named prefix and the run's pid: its
    nspawn (killed), its cgroups and its run folders. The names swept."""
    pattern = re.compile(r"--machine=(%s(\d+))$" % re.escape(prefix))
    swept = set()
    others = 0
    for pid, argv in nspawn_processes():
        others += 1
        for arg in argv:
            m = pattern.match(arg)
            if m and not alive(int(m.group(2))):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                swept.add(m.group(1))
                others -= 1
    for h in CGROUP_HIERARCHIES:
        try:
            names = os.listdir(h)
        except OSError:
            continue
        for name in names:
            m = re.match(r"%s(\d+)$" % re.escape(prefix), name)
            if m and not alive(int(m.group(1))):
                swept.add(name)
    for name in sorted(swept):
        remove_cgroups([os.path.join(h, name) for h in CGROUP_HIERARCHIES])
        remove_run_folders(name)
    if swept and not others:
        # A killed nspawn's lock of the root it booted; with no nspawn left, no lock is held.
        shutil.rmtree(os.path.join(NSPAWN_RUN, "locks"), ignore_errors=True)
        prune_run_folders()
    return sorted(swept)


def nspawn_processes():
    """Each running systemd-nspawn: its pid and command line."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                argv = f.read().decode(errors="replace").split("\0")
        except OSError:
            continue
        if os.path.basename(argv[0]) == "systemd-nspawn":
            yield int(entry), argv


RUN_KINDS = [os.path.join(NSPAWN_RUN, k)
             for k in ("propagate", "unix-export", "incoming", "locks")]


def remove_run_folders(name):
    """What nspawn leaves under /run/systemd/nspawn for the machine name."""
    for kind in RUN_KINDS:
        shutil.rmtree(os.path.join(kind, name), ignore_errors=True)
    prune_run_folders()


def prune_run_folders():
    """nspawn's folders under /run/systemd/nspawn, once no container uses them."""
    for folder in RUN_KINDS + [NSPAWN_RUN]:
        try:
            os.rmdir(folder)
        except OSError:
            pass
