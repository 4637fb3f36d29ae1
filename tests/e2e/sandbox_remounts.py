"""The read-only remounts of pylib/xoqrig/sandbox.py against the kernel, in a mount namespace of
this process's own: a network namespace whose entry goes between the read of the mount list and
its remount (another test's `ip netns delete`) is passed over; any other mount that fails its
remount still stops the set-up.

usage: sandbox_remounts.py   (exit 0 passed, 1 failed, 77 where no mount namespace can be made)
"""
import ctypes
import errno
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))
from xoqrig import sandbox  # noqa: E402

SKIP = 77
CLONE_NEWNS = 0x20000
MS_PRIVATE = 1 << 18
MNT_DETACH = 2
NETNS = "/run/netns"


def own_mount_namespace():
    """Whether this process now has a mount namespace of its own, whose mounts reach no other."""
    if os.geteuid() != 0 or sandbox.libc.unshare(CLONE_NEWNS) != 0:
        return False
    sandbox.mount(None, "/", None, sandbox.MS_REC | MS_PRIVATE)
    return True


def umount(path):
    if sandbox.libc.umount2(path.encode(), MNT_DETACH) != 0:
        err = ctypes.get_errno()
        raise OSError(err, "umount %s: %s" % (path, os.strerror(err)))


def read_only(path):
    return bool(os.statvfs(path).f_flag & sandbox.MS_RDONLY)


class VanishingMounts(unittest.TestCase):
    def setUp(self):
        # A /run of this namespace's own: the machine's namespaces stay out of sight and reach.
        sandbox.mount("tmpfs", "/run", "tmpfs", 0, "mode=755")
        self.addCleanup(umount, "/run")
        os.mkdir(NETNS)
        # As `ip netns add` makes them: the folder a mount of its own, each entry a bind of a
        # namespace's file.
        sandbox.mount(NETNS, NETNS, None, sandbox.MS_BIND)
        self.kept = os.path.join(NETNS, "kept")
        self.gone = os.path.join(NETNS, "gone")
        for entry in (self.kept, self.gone):
            open(entry, "w").close()
            sandbox.mount("/proc/self/ns/net", entry, None, sandbox.MS_BIND)
        self.other = "/run/other"
        os.mkdir(self.other)
        sandbox.mount("tmpfs", self.other, "tmpfs", 0)

    def points(self):
        """The mount list as the set-up reads it, of this test's mounts only."""
        ours = (NETNS, self.kept, self.gone, self.other)
        return [p for p in sandbox.mount_points() if p in ours]

    def passes_over_the_deleted_namespace(self, unlinked):
        points = self.points()
        umount(self.gone)
        if unlinked:
            os.unlink(self.gone)
        sandbox.make_read_only(points, [])
        for point in (NETNS, self.kept, self.other):
            self.assertTrue(read_only(point), point)

    def test_a_namespace_unmounted_after_the_read_its_entry_not_yet_removed(self):
        self.passes_over_the_deleted_namespace(unlinked=False)

    def test_a_namespace_unmounted_and_removed_after_the_read(self):
        self.passes_over_the_deleted_namespace(unlinked=True)

    def test_any_other_mount_that_went_still_stops_the_set_up(self):
        points = self.points()
        umount(self.other)
        with self.assertRaises(OSError) as raised:
            sandbox.make_read_only(points, [])
        self.assertEqual(raised.exception.errno, errno.EINVAL)


def main():
    if not own_mount_namespace():
        print("skipped: needs root to make a mount namespace of its own", file=sys.stderr)
        return SKIP
    result = unittest.main(exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
