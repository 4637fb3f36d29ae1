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
from scenarios import is_result, is_state  # noqa: E402

TUN = scenarios.TUN
# The tunnel's record: named so that Debian's interface-order ("tun*") lists it first.
RECORD = "tun." + TUN
STAND_IN = os.path.join(HERE, "..", "support", "resolvconf_stand_in.sh")
# The stand-in's folder under /etc, where it looks by default, and what a DHCP client had put in.
RECORDS = "resolvconf/run"
LAN_RECORD = "nameserver 198.18.0.53\n"
RECORDS_TAIL = "options ndots:1\n"
OTHER_RESOLVER = "# kept by a resolver daemon; not to be edited\nnameserver 198.18.0.53\n"
# Long enough for any scenario; the namespace's holder ends by itself should the test not end it.
HOLDER_LIFE_S = 600
# The data folder's own file system in the full-disk scenarios: room for the service's files.
FULL_DISK_KIB = 2048
RESTORE_TIMEOUT = 20
GUARD_DOWN_LINE = "[TunTap] The guard is down"

# Mounts the overlays inside a fresh mount namespace and stays, so the service can be started
# in it again and again. $1 $2: /etc's upper and work folders; $3 $4 those of /usr/sbin or "".
# $5, when given: a folder that goes onto a small file system of its own, with what it holds.
HOLDER_SCRIPT = """set -e
mount -t overlay overlay -o "lowerdir=/etc,upperdir=$1,workdir=$2" /etc
if [ -n "$3" ]; then
    mount -t overlay overlay -o "lowerdir=/usr/sbin,upperdir=$3,workdir=$4" /usr/sbin
fi
if [ -n "$5" ]; then
    held=$(mktemp -d)
    cp -a "$5"/. "$held"
    mount -t tmpfs -o size=%dk,mode=0755 xoq-full-disk "$5"
    cp -a "$held"/. "$5"
    rm -rf "$held"
fi
echo ready
exec sleep %d
""" % (FULL_DISK_KIB, HOLDER_LIFE_S)


class ResolverForms(scenarios.Scenario):
    start_service = False

    # --- the service's own /etc ---------------------------------------------------------------
    def start_holder(self, program=None, full_disk=""):
        """The namespace, with /etc from the upper folder as made so far, and program (when
        given) as /usr/sbin/resolvconf; the folder full_disk (when given) on a file system of its
        own. Nothing changes in an upper folder once it is mounted."""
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
                                 sbin_work, full_disk],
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

    def prepare_plain_file(self, full_disk=""):
        with open(self.upper_etc("resolv.conf"), "w") as f:
            f.write(harness.ORIGINAL_RESOLV)
        self.start_holder(full_disk=full_disk)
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

    def assert_kept(self, check_connected, before):
        """After a stop while the Connect stood: the tunnel's name servers still named, the
        guard standing, until the next start or the request's end."""
        check_connected(before)
        self.assert_restored(guard_kept=True, own_resolv=False)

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

        # A stop is not the user's Disconnect: the tunnel's name servers and the guard stay
        # until the next start resumes the connection.
        self.connect()
        self.assertEqual(self.net.stop_service(signal.SIGTERM), 0, self.net.service_output())
        self.assert_kept(check_connected, before)

        self.ch.close()
        self.start()
        self.expect_connected_by_itself()
        check_connected(before)
        self.net.stop_service(signal.SIGKILL)
        self.assertNotEqual(self.snapshot(names), before, "the killed run left nothing to undo")
        self.ch.close()
        self.start()
        # The killed run's Connect stands: the new start takes over what it left, and connects.
        self.expect_connected_by_itself()
        check_connected(before)
        self.assertEqual(self.net.stop_service(signal.SIGTERM), 0, self.net.service_output())
        self.assert_kept(check_connected, before)
        self.ch.close()
        self.start()
        self.expect_connected_by_itself()
        self.disconnect()
        self.wait_restored(names, before, "kill, restarts and disconnect")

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
            self.assertEqual(self.seen(RECORDS + "/interface/" + RECORD),
                             "nameserver %s\n" % TUNNEL_GATEWAY)
            self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.seen(RECORDS + "/resolv.conf"))
            self.assertIn(LAN_RECORD, self.seen(RECORDS + "/resolv.conf"))
            self.assertEqual(self.resolvconf_calls()[-1], "-a " + RECORD)
        self.check_each_teardown(names, connected)
        self.assertEqual(self.resolvconf_calls()[-1], "-d " + RECORD)
        self.assertEqual(os.listdir(self.root + "/etc/" + RECORDS + "/interface"), ["v0"])

    def test_a_killed_runs_record_goes_though_resolvconf_keeps_the_file_no_more(self):
        """The next start rewrites the file itself now, and still deletes the record the killed
        run had added."""
        self.prepare_resolvconf()
        self.start()
        self.connect()
        self.assertEqual(self.resolvconf_calls()[-1], "-a " + RECORD)
        self.net.stop_service(signal.SIGKILL)
        self.ch.close()
        # A plain file takes the link's place before the next start.
        etc = self.root + "/etc/"
        os.remove(etc + "resolv.conf")
        with open(etc + "resolv.conf", "w") as f:
            f.write(harness.ORIGINAL_RESOLV)
        self.start()
        self.expect_connected_by_itself()
        self.assertIn("-d " + RECORD, self.resolvconf_calls())
        self.assertEqual(os.listdir(etc + RECORDS + "/interface"), ["v0"])
        self.assertNotIn("nameserver %s\n" % TUNNEL_GATEWAY, self.seen(RECORDS + "/resolv.conf"))
        self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.seen("resolv.conf"))
        self.disconnect()
        self.wait_restored(["resolv.conf"], {"resolv.conf": harness.ORIGINAL_RESOLV},
                           "disconnect")

    def test_link_to_another_resolvers_file(self):
        names = self.prepare_other_resolvers_link()

        def connected(before):
            target = "resolver-daemon/resolv.conf"
            self.assertEqual(self.seen(target), before[target], "written through the link")
            self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.seen("resolv.conf"))
        self.check_each_teardown(names, connected)


# The LAN's name server, a host of the link, and what each server answers for any name.
LAN_SERVER = "198.18.0.53"
LAN_ANSWER = "198.18.0.99"
TUNNEL_ANSWER = "198.19.0.7"
LOOKUPS = 5
WATCH_SECONDS = 150


class ResolverFullDisk(ResolverForms):
    """The service's data folder, where it keeps the resolver's backups, on a file system that
    fills: the user's resolv.conf comes back whole at the Disconnect, whenever the disk filled."""

    def setUp(self):
        super().setUp()
        self.data_folder = os.path.join(self.net.data_root, "YaltoVPN")
        self.names = self.prepare_plain_file(full_disk=self.data_folder)
        self.before = self.snapshot(self.names)
        # The command channel's socket is in the data folder too, seen through the namespace.
        self.net.channel_path = self.root + self.net.channel_path

    def in_holder(self, script):
        harness.run(["nsenter", "-t", self.root.split("/")[2], "-m", "--", "sh", "-c", script],
                    check=True, timeout=60)

    def fill(self):
        self.in_holder('dd if=/dev/zero of="%s/.filler" bs=4096 2>/dev/null || true'
                       % self.data_folder)

    def free(self):
        self.in_holder('rm -f "%s/.filler"' % self.data_folder)

    def connect_while_full(self):
        """A Connect with the data folder full: it cannot be kept for a restart, so the window
        hears why, and it goes on."""
        self.start()
        self.fill()
        self.ch.send("connection", scenarios.connect_params())
        self.ch.expect(lambda m: is_result("connection", "error")(m) and "disk is full"
                       in m["result"]["error"]["message"], 10, "the window told")
        self.ch.expect(is_state("tunnel", "true"), scenarios.CONNECT_TIMEOUT, "tunnel up")

    def test_full_at_the_connect_then_freed_then_disconnect(self):
        self.connect_while_full()
        # Without its backup the resolver is left as the user had it.
        self.assertEqual(self.snapshot(self.names), self.before)
        self.free()
        self.disconnect()
        self.wait_restored(self.names, self.before, "disconnect")

    def test_connect_while_full_then_freed_then_restart(self):
        """The Connect the full disk could not keep is kept at the stop once there is room: the
        guard stays through the restart and the next start connects again by itself."""
        self.connect_while_full()
        self.free()
        self.assertEqual(self.net.stop_service(signal.SIGTERM), 0, self.net.service_output())
        self.ch.close()
        # The full disk let no backup be made: the user's file stayed in force throughout.
        self.assertEqual(self.snapshot(self.names), self.before)
        self.assert_restored(guard_kept=True, own_resolv=False)
        logged = len(self.net.service_log_text())
        self.start()
        self.expect_connected_by_itself()
        since = self.net.service_log_text()[logged:]
        self.assertIn("connecting again", since)
        self.assertNotIn(GUARD_DOWN_LINE, since, "the restart lowered the guard")
        self.disconnect()
        self.wait_restored(self.names, self.before, "disconnect")

    def test_full_while_connected_then_reconnect_then_disconnect(self):
        self.start()
        self.connect()
        self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.seen("resolv.conf"))
        self.fill()
        self.ch.taken = len(self.ch.seen)
        self.net.node_command("drop-streams")
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       10, "the stream leaving true")
        self.assert_reconnected(self.ch)
        # Whatever the folder's watch makes of the reconnect has settled.
        time.sleep(1)
        self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.seen("resolv.conf"))
        self.free()
        self.disconnect()
        self.wait_restored(self.names, self.before, "disconnect")


class ResolverRewrites(ResolverForms):
    """Lookups on the product's defaults (no settings file) while something else writes the
    resolver's file: name servers on the tunnel's gateway and on the LAN, a capture of the
    client's link."""

    def setUp(self):
        super().setUp()
        os.unlink(os.path.join(self.net.data_root, "YaltoVPN", "settings",
                               "YaltoVPNService.conf"))
        harness.run(["ip", "-n", self.net.peer, "addr", "add", LAN_SERVER + "/24", "dev", "v1"],
                    check=True)
        self.servers = [self.net.start_watch(self.net.peer, ["dns", address, answer,
                                                             WATCH_SECONDS])
                        for address, answer in ((TUNNEL_GATEWAY, TUNNEL_ANSWER),
                                                (LAN_SERVER, LAN_ANSWER))]
        self.wire = self.net.start_watch(self.net.client, ["capture", "v0", WATCH_SECONDS])

    def lookup(self):
        """One lookup through the service's resolver file; the address it gave, or None."""
        r = harness.run(self.net.service_launcher + ["getent", "ahostsv4", "probe.example"],
                        timeout=60)
        words = r.stdout.split()
        return words[0] if r.returncode == 0 and words else None

    def finish(self):
        """The link's DNS frames, each with its time, and the queries each server saw."""
        frames = self.net.finish_watch(self.wire)
        self.assertTrue(frames, "the capture saw nothing at all")
        dns = [f for f in frames if f.get("family") == 4 and 53 in (f.get("dport"), f.get("sport"))]
        return dns, [self.net.finish_watch(server) for server in self.servers]

    def test_debian_resolvconf_asks_the_tunnel_first(self):
        self.prepare_resolvconf()
        self.start()
        self.connect()
        got = [self.lookup() for _ in range(LOOKUPS)]
        self.disconnect()
        self.assertEqual(self.seen(RECORDS + "/resolv.conf").count("nameserver"), 1)
        in_clear, (tunnel, lan) = self.finish()
        self.assertEqual(got, [TUNNEL_ANSWER] * LOOKUPS, "lookups answered by the LAN")
        self.assertEqual(in_clear, [], "lookups on the link")
        self.assertEqual(lan, [])
        self.assertEqual({source for _, source in tunnel}, {harness.TUNNEL_CLIENT})

    def test_restart_keeps_the_tunnels_name_servers_in_the_gap(self):
        """A restart while connected (every upgrade): the tunnel's name server stays named, and
        a lookup in the gap fails closed; the resumed Connect takes over the user's file, which
        comes back byte for byte at the Disconnect."""
        self.prepare_plain_file()
        before = self.seen("resolv.conf")
        self.start()
        self.connect()
        self.assertEqual(self.net.stop_service(signal.SIGTERM), 0, self.net.service_output())
        self.ch.close()
        gap = self.seen("resolv.conf")
        self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, gap, "the LAN's resolver in the gap")
        self.assertNotIn(LAN_SERVER, gap, "the LAN's resolver in the gap")
        self.assertIsNone(self.lookup(), "a lookup answered in the gap")
        self.start()
        self.expect_connected_by_itself()
        self.assertEqual(self.seen("resolv.conf"), gap)
        self.assertEqual(self.lookup(), TUNNEL_ANSWER)
        self.disconnect()
        self.assertEqual(self.seen("resolv.conf"), before, "the user's file after Disconnect")
        in_clear, (tunnel, lan) = self.finish()
        self.assertEqual(in_clear, [], "lookups on the link")
        self.assertEqual(lan, [], "lookups reached the LAN's server")
        self.assertEqual(self.net.routes(), self.before_routes)
        self.assertEqual(self.net.rules(), self.before_rules)

    def test_dhcp_renewal_while_connected(self):
        self.prepare_plain_file()
        self.start()
        self.connect()
        self.assertEqual(self.lookup(), TUNNEL_ANSWER)
        renewal = "# renewed by the DHCP client\nnameserver %s\noptions ndots:1\n" % LAN_SERVER
        path = self.root + "/etc/resolv.conf"
        with open(path + ".dhcp-new", "w") as f:
            f.write(renewal)
        rewritten = time.monotonic()
        os.rename(path + ".dhcp-new", path)
        deadline = rewritten + waits.hang_bound()
        while ("nameserver %s\n" % TUNNEL_GATEWAY) not in self.seen("resolv.conf"):
            self.assertLess(time.monotonic(), deadline, "the renewal's file stayed in force")
            time.sleep(0.05)
        back = time.monotonic()
        got = [self.lookup() for _ in range(LOOKUPS)]
        self.disconnect()
        self.assertEqual(self.seen("resolv.conf"), renewal, "the renewal's file after Disconnect")
        in_clear, (tunnel, lan) = self.finish()
        sys.stderr.write("the tunnel's name server back %.2f s after the renewal; %d DNS frames "
                         "on the link before, %d after\n"
                         % (back - rewritten, sum(f["t"] < back for f in in_clear),
                            sum(f["t"] >= back for f in in_clear)))
        self.assertEqual(got, [TUNNEL_ANSWER] * LOOKUPS, "lookups answered by the LAN")
        self.assertEqual([f for f in in_clear if f["t"] >= back], [], "lookups on the link")
        self.assertEqual(self.net.routes(), self.before_routes)
        self.assertEqual(self.net.rules(), self.before_rules)


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__],
                           (ResolverForms, ResolverRewrites, ResolverFullDisk)))
