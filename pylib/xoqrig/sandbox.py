"""The file-system limits of the service's unit that hold without systemd as PID 1, applied in
the mount namespace this runs in (`ip netns exec` gives each command one of its own, so nothing
here reaches the namespace the test started in), then the command is run in their place.

- ProtectHome=yes: /home, /root and /run/user are empty and closed to the service (a tmpfs of
  mode 000 over each, read-only like the rest).
- ProtectSystem=strict with ReadWritePaths=: every mount outside /dev and /proc is made read-only,
  but for the paths given with --rw (each made a mount of its own first, with what is mounted
  below it); a path given as -PATH is left out where it does not exist, as in the unit.
- ProtectKernelTunables= and ProtectControlGroups=: /proc/sys and /sys are read-only too.

usage: sandbox.py [--rw PATH]... -- COMMAND [ARG]...
"""
import ctypes
import errno
import os
import re
import sys

MS_RDONLY = 1
MS_NOSUID = 2
MS_NODEV = 4
MS_NOEXEC = 8
MS_REMOUNT = 32
MS_NOATIME = 1024
MS_NODIRATIME = 2048
MS_BIND = 4096
MS_REC = 16384
MS_RELATIME = 1 << 21
ST_RELATIME = 4096
HOMES = ("/home", "/root", "/run/user")
# Where `ip netns` keeps the namespaces it names, each a mount of its own.
NETNS_ROOTS = ("/run/netns", "/var/run/netns")

libc = ctypes.CDLL(None, use_errno=True)


def mount(source, target, fstype, flags, data=None):
    def text(value):
        return None if value is None else value.encode()

    if libc.mount(text(source), text(target), text(fstype), ctypes.c_ulong(flags),
                  text(data)) != 0:
        err = ctypes.get_errno()
        raise OSError(err, "mount %s: %s" % (target, os.strerror(err)))


def mount_points():
    """Every mount point of this namespace, parents before what is mounted below them."""
    points = []
    with open("/proc/self/mountinfo") as f:
        for line in f:
            point = line.split()[4]
            # mountinfo escapes blanks, tabs, newlines and backslashes as octal.
            points.append(re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), point))
    return points


def under(path, roots):
    return any(path == r or path.startswith(r.rstrip("/") + "/") for r in roots)


def read_only(point):
    """Remounts the mount at point read-only, keeping its other flags."""
    kept = os.statvfs(point).f_flag & (MS_NOSUID | MS_NODEV | MS_NOEXEC | MS_NOATIME |
                                       MS_NODIRATIME)
    if os.statvfs(point).f_flag & ST_RELATIME:
        kept |= MS_RELATIME
    mount(None, point, None, MS_REMOUNT | MS_BIND | MS_RDONLY | kept)


def vanished(point, err, now_mounted):
    """Whether a remount failed because the mount went after the list was read: a network
    namespace that another program removed meanwhile (`ip netns delete` unmounts its entry, then
    unlinks it), and nothing else."""
    return (err.errno in (errno.EINVAL, errno.ENOENT) and under(point, NETNS_ROOTS) and
            point not in now_mounted())


def make_read_only(points, writable, now_mounted=mount_points):
    """Remounts each of points read-only but those below writable, /dev and /proc (not
    /proc/sys); now_mounted reads the mount points as they are at the time it is called."""
    done = set()
    for point in points:
        if point in done or under(point, writable):
            continue
        if under(point, ["/dev", "/proc"]) and not under(point, ["/proc/sys"]):
            continue
        done.add(point)
        try:
            read_only(point)
        except OSError as err:
            # A mount point hidden below a later mount is no longer reachable by its path; the
            # one above it is made read-only in its own turn.
            if not os.path.exists(point) or vanished(point, err, now_mounted):
                continue
            raise


def main(argv):
    writable = []
    while argv and argv[0] == "--rw":
        path = argv[1]
        if path.startswith("-"):
            path = path[1:]
            if not os.path.exists(path):
                argv = argv[2:]
                continue
        writable.append(os.path.realpath(path))
        argv = argv[2:]
    if not argv or argv[0] != "--" or len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    command = argv[1:]
    for home in HOMES:
        if os.path.isdir(home):
            mount("tmpfs", home, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=000")
    for path in writable:
        mount(path, path, None, MS_BIND | MS_REC)
    mount("/proc/sys", "/proc/sys", None, MS_BIND | MS_REC)
    make_read_only(mount_points(), writable)
    os.execvp(command[0], command)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
