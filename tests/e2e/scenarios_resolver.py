"""End-to-end scenarios of the resolver: the service's /etc/resolv.conf as a plain file, as a link
kept by a resolvconf, and as a link to the file of another resolver where no resolvconf is
installed. The service runs in a mount namespace of the test's own inside the client namespace,
where /etc (and /usr/sbin, for the resolvconf) are overlays whose upper folders sit in the test's
temporary folder: the machine's own files never change, and the mounts go with the namespace.
After disconnect, stop and kill + restart, the link and its target hold what they held before.

usage: scenarios_resolver.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_resolver.py --list   names the scenarios
"""
import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "pylib"))

from xoqrig import harness, waits  # noqa: E402
import scenarios  # noqa: E402
from xoqrig.harness import TUNNEL_GATEWAY  # noqa: E402

TUN = scenarios.TUN
STAND_IN = os.path.join(HERE, "..", "support", "resolvconf_stand_in.sh")
# The stand-in's folder under /etc, where it looks by default, and what a DHCP client had put in.
RECORDS = "resolvconf/run"
LAN_RECORD = "nameserver 198.18.0.53\n"
RECORDS_TAIL = "options ndots:1\n"
OTHER_RESOLVER = "# kept by a resolver daemon; not to be edited\nnameserver 198.18.0.53\n"
# Long enough for any scenario; the namespace's holder ends by itself should the test not end it.
HOLDER_LIFE_S = 600
RESTORE_TIMEOUT = 20

# Mounts the overlays inside a fresh mount namespace and stays, so the service can be started
# in it again and again. $1 $2: /etc's upper and work folders; $3 $4 those of /usr/sbin or "".
HOLDER_SCRIPT = """set -e
mount -t overlay overlay -o "lowerdir=/etc,upperdir=$1,workdir=$2" /etc
if [ -n "$3" ]; then
    mount -t overlay overlay -o "lowerdir=/usr/sbin,upperdir=$3,workdir=$4" /usr/sbin
fi
echo ready
exec sleep %d
""" % HOLDER_LIFE_S


class ResolverForms(scenarios.Scenario):
    start_service = False

    # --- the service's own /etc ---------------------------------------------------------------
    def start_holder(self, program=None):
        """The namespace, with /etc from the upper folder as made so far, and program (when
        given) as /usr/sbin/resolvconf. Nothing changes in an upper folder once it is mounted."""
        etc = self.upper_etc("")
        etc_work = self.overlay_folder("etc-work")
        sbin = sbin_work = ""
        if program:
            sbin, sbin_work = self.overlay_folder("sbin"), self.overlay_folder("sbin-work")
            shutil.copy(program, os.path.join(sbin, "resolvconf"))
            os.chmod(os.path.join(sbin, "resolvconf"), 0o755)
        proc = subprocess.Popen(["ip", "netns", "exec", self.net.client,
                                 "unshare", "--mount", "--propagation", "private",
                                 "sh", "-c", HOLDER_SCRIPT, "holder", etc, etc_work, sbin,
                                 sbin_work],
                                stdout=subprocess.PIPE, text=True, bufsize=1)
        self.net.procs.append(proc)
        harness.LineReader(proc.stdout).wait_for("ready", waits.hang_bound())
        self.root = "/proc/%d/root" % proc.pid
        self.net.service_launcher = ["nsenter", "-t", str(proc.pid), "-m", "-n", "--"]

    def overlay_folder(self, name):
        path = os.path.join(self.net.tmp, "overlay", name)
        os.makedirs(path, exist_ok=True)
        return path

    def upper_etc(self, name):
        return os.path.join(self.overlay_folder("etc"), name)

    def seen(self, name):
        """A file of the service's /etc: its bytes, or the text of the link it is."""
        path = self.root + "/etc/" + name
        if os.path.islink(path):
            return "link -> " + os.readlink(path)
        with open(path) as f:
            return f.read()

    def prepare_plain_file(self):
        with open(self.upper_etc("resolv.conf"), "w") as f:
            f.write(harness.ORIGINAL_RESOLV)
        self.start_holder()
        return ["resolv.conf"]

    def prepare_resolvconf(self):
        records = self.upper_etc(RECORDS)
        os.makedirs(os.path.join(records, "interface"))
        with open(os.path.join(records, "interface", "v0"), "w") as f:
            f.write(LAN_RECORD)
        with open(os.path.join(records, "tail"), "w") as f:
            f.write(RECORDS_TAIL)
        env = dict(os.environ, RESOLVCONF_STAND_IN_DIR=records)
        subprocess.run(["sh", STAND_IN, "-u"], env=env, check=True, timeout=30)
        os.remove(os.path.join(records, "calls"))
        os.symlink(RECORDS + "/resolv.conf", self.upper_etc("resolv.conf"))
        self.start_holder(program=STAND_IN)
        return ["resolv.conf", RECORDS + "/resolv.conf"]

    def prepare_other_resolvers_link(self):
        os.makedirs(self.upper_etc("resolver-daemon"))
        with open(self.upper_etc("resolver-daemon/resolv.conf"), "w") as f:
            f.write(OTHER_RESOLVER)
        os.symlink("resolver-daemon/resolv.conf", self.upper_etc("resolv.conf"))
        self.start_holder()
        return ["resolv.conf", "resolver-daemon/resolv.conf"]

    # --- the steps ------------------------------------------------------------------------------
    def snapshot(self, names):
        return {name: self.seen(name) for name in names}

    def wait_restored(self, names, before, what):
        deadline = time.monotonic() + RESTORE_TIMEOUT
        while self.snapshot(names) != before and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(self.snapshot(names), before, "not as before after " + what)
        self.assert_restored()

    def start(self):
        self.net.start_service()
        self.ch = self.channel()

    def resolvconf_calls(self):
        return self.seen(RECORDS + "/calls").splitlines()

    def check_each_teardown(self, names, check_connected):
        """Connected, then disconnect; connected, then stop; connected, then kill + restart."""
        before = self.snapshot(names)
        self.start()
        self.connect()
        check_connected(before)
        self.disconnect()
        self.wait_restored(names, before, "disconnect")

        self.connect()
        self.assertEqual(self.net.stop_service(signal.SIGTERM), 0, self.net.service_output())
        self.wait_restored(names, before, "stop")

        self.ch.close()
        self.start()
        self.connect()
        check_connected(before)
        self.net.stop_service(signal.SIGKILL)
        self.assertNotEqual(self.snapshot(names), before, "the killed run left nothing to undo")
        self.ch.close()
        self.start()
        # The killed run's Connect stands: the new start puts the machine back, then connects.
        self.expect_connected_by_itself()
        check_connected(before)
        self.assertEqual(self.net.stop_service(signal.SIGTERM), 0, self.net.service_output())
        self.wait_restored(names, before, "kill, restart and stop")

    # --- the scenarios --------------------------------------------------------------------------
    def test_plain_file(self):
        names = self.prepare_plain_file()

        def connected(before):
            self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.seen("resolv.conf"))
        self.check_each_teardown(names, connected)

    def test_link_kept_by_resolvconf(self):
        names = self.prepare_resolvconf()

        def connected(before):
            self.assertEqual(self.seen("resolv.conf"), before["resolv.conf"])
            self.assertEqual(self.seen(RECORDS + "/interface/" + TUN),
                             "nameserver %s\n" % TUNNEL_GATEWAY)
            self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.seen(RECORDS + "/resolv.conf"))
            self.assertIn(LAN_RECORD, self.seen(RECORDS + "/resolv.conf"))
            self.assertEqual(self.resolvconf_calls()[-1], "-a " + TUN)
        self.check_each_teardown(names, connected)
        self.assertEqual(self.resolvconf_calls()[-1], "-d " + TUN)
        self.assertEqual(os.listdir(self.root + "/etc/" + RECORDS + "/interface"), ["v0"])

    def test_link_to_another_resolvers_file(self):
        names = self.prepare_other_resolvers_link()

        def connected(before):
            target = "resolver-daemon/resolv.conf"
            self.assertEqual(self.seen(target), before[target], "written through the link")
            self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.seen("resolv.conf"))
        self.check_each_teardown(names, connected)


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__], (ResolverForms,)))
