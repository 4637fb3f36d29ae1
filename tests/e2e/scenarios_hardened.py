"""The service as its systemd unit runs it, where systemd is not there to run it: with exactly the
capabilities the unit written by "install" leaves it (its bounding set, nothing inheritable or
ambient, no new privileges) and the unit's file-system limits that hold without systemd as PID 1
(pylib/xoqrig/sandbox.py), told to report to a service manager's notification socket of the
test's own, with its standard output going to a file as a journal would take it. It connects,
carries traffic and disconnects as it does with every capability, and a bug report asked by the
allowed user's window carries that window's log, which the service may not open itself.

usage: scenarios_hardened.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_hardened.py --list   names the scenarios
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

from xoqrig import harness  # noqa: E402
import scenarios  # noqa: E402
from scenarios import is_result  # noqa: E402

# The capability numbers of linux/capability.h for the names a unit may give.
CAPABILITY_BITS = {"CAP_NET_ADMIN": 12, "CAP_NET_RAW": 13, "CAP_NET_BIND_SERVICE": 10,
                   "CAP_DAC_OVERRIDE": 1, "CAP_DAC_READ_SEARCH": 2, "CAP_CHOWN": 0,
                   "CAP_FOWNER": 3, "CAP_SYS_MODULE": 16, "CAP_SYS_ADMIN": 21}
LEVEL_PRIORITY = {"DBG": 7, "INF": 6, " * ": 5, "MSG": 5, "XOQ": 6, "WRN": 4, "ATT": 4, "ERR": 3,
                  " ! ": 2}


HERE = os.path.dirname(os.path.abspath(__file__))
SANDBOX = os.path.join(HERE, "..", "..", "pylib", "xoqrig", "sandbox.py")
# The window's user, as install would have recorded it.
WINDOW_UID = 4242
# The limits sandbox.py applies, as the unit must still name them.
FILE_SYSTEM_LIMITS = ("ProtectSystem=strict", "ProtectHome=yes", "ProtectKernelTunables=yes",
                      "ProtectControlGroups=yes")


def unit_text(service_exe, workdir):
    """The unit "install" writes, from a copy of the program in a folder only root can write
    (install accepts no other), with /etc below workdir and the data root workdir/data."""
    folder = os.path.join(workdir, "bin")
    os.mkdir(folder, 0o755)
    exe = os.path.join(folder, "YaltoVPNService")
    shutil.copy(service_exe, exe)
    os.chmod(exe, 0o755)
    env = dict(os.environ, XOQ_ETC_ROOT=os.path.join(workdir, "etc"),
               XOQ_DATA_ROOT=os.path.join(workdir, "data"), SUDO_UID="0")
    env.pop("PKEXEC_UID", None)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    os.mkdir(env["XOQ_DATA_ROOT"], 0o755)
    r = subprocess.run([exe, "install"], env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True, timeout=60)
    if r.returncode != 0:
        raise AssertionError("install failed: " + r.stdout)
    unit = os.path.join(env["XOQ_ETC_ROOT"], "etc/systemd/system/YaltoVPNService.service")
    with open(unit) as f:
        return f.read()


def unit_setting(text, name):
    found = re.search(r"^%s=(.*)$" % name, text, re.M)
    if not found:
        raise AssertionError("the unit has no %s:\n%s" % (name, text))
    return found.group(1).split()


def process_capabilities(pid):
    with open("/proc/%d/status" % pid) as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line)
    return {name: int(fields[name], 16) for name in ("CapBnd", "CapEff", "CapPrm", "CapInh")}


class HardenedService(scenarios.Scenario):
    start_service = False

    @property
    def node_extra(self):
        # Read once the harness is made, before the node starts.
        return ("--bug-reports", self.net.tmp)

    def setUp(self):
        super().setUp()
        # A folder only root can write, as install asks of the program's folders.
        self.work = tempfile.mkdtemp(prefix="xoq-hardened-", dir="/run")
        self.addCleanup(shutil.rmtree, self.work, True)
        os.chmod(self.work, 0o755)
        unit = unit_text(self.net.service_exe, self.work)
        self.capabilities = unit_setting(unit, "CapabilityBoundingSet")
        for limit in FILE_SYSTEM_LIMITS:
            self.assertRegex(unit, "(?m)^%s$" % limit)
        # The unit's data folder is the one of its data root; this service has the harness's.
        installed = os.path.join(self.work, "data")
        writable = [p.strip('"').replace(installed, self.net.data_root, 1)
                    for p in unit_setting(unit, "ReadWritePaths")]
        self.assertIn(os.path.join(self.net.data_root, "YaltoVPN"), writable)
        self.notices = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.addCleanup(self.notices.close)
        notify_path = os.path.join(self.work, "notify.sock")
        self.notices.bind(notify_path)
        bounding = ",".join(["-all"] + ["+" + c[len("CAP_"):].lower()
                                        for c in self.capabilities])
        sandbox = [sys.executable, SANDBOX]
        for path in writable:
            sandbox += ["--rw", path]
        self.net.write_allowed_uid(WINDOW_UID)
        self.net.service_launcher = self.net.service_launcher + sandbox + ["--"] + [
            "setpriv", "--bounding-set", bounding, "--inh-caps", "-all", "--ambient-caps", "-all",
            "--no-new-privs", "--"]
        self.net.service_env = {"NOTIFY_SOCKET": notify_path}
        self.net.start_service()
        self.ch = self.channel()

    def notice_until(self, wanted, timeout=30):
        """The service manager's notices up to the first that holds wanted."""
        self.notices.settimeout(timeout)
        seen = []
        while True:
            try:
                seen.append(self.notices.recv(4096).decode())
            except socket.timeout:
                self.fail("no notice %r in %r" % (wanted, seen))
            if wanted in seen[-1]:
                return seen

    # One run for both, as systemd would run it: the capabilities, the notices and the journal.
    def test_connects_carries_and_disconnects_with_the_units_capabilities(self):
        self.assertEqual(self.capabilities, ["CAP_NET_ADMIN"])
        held = process_capabilities(self.net.service.pid)
        only = sum(1 << CAPABILITY_BITS[c] for c in self.capabilities)
        self.assertEqual(held["CapBnd"], only)
        self.assertEqual(held["CapEff"], only)
        self.assertEqual(held["CapInh"], 0)
        self.notice_until("READY=1")

        self.ch.send("tap driver", {"action": "check"})
        tap = self.ch.expect(is_result("tap driver", "value"), 10, "the tap driver check")
        self.assertEqual(tap["result"]["value"], "ok")
        self.connect()
        self.notice_until("STATUS=Connected (session true, stream true, tunnel true)")
        # The unit's writable paths must take in the resolver's file: without it the names go
        # to the user's own server outside the tunnel, or nowhere.
        self.assertNotEqual(self.net.resolv(), harness.ORIGINAL_RESOLV,
                            "the resolver is unchanged while connected under the unit's limits")
        self.ping(3)
        self.assert_traffic_through_tunnel()
        self.disconnect()
        self.assert_restored()
        self.notice_until("STATUS=Disconnected")
        self.assertEqual(self.net.stop_service(), 0)
        self.notice_until("STOPPING=1")
        self.assert_output_reads_as_a_journal_does()

    def assert_output_reads_as_a_journal_does(self):
        with open(self.net.service_log, errors="replace") as f:
            out = f.read()
        self.assertNotIn("\x1b", out, "colour codes in the journal")
        logged = [line for line in out.splitlines() if re.search(r"\[(...)\] \[", line)]
        self.assertGreater(len(logged), 10, out[-2000:])
        for line in logged:
            m = re.match(r"<(\d)>\[(...)\] \[", line)
            self.assertIsNotNone(m, "not a journal line: %r" % line)
            self.assertEqual(int(m.group(1)), LEVEL_PRIORITY[m.group(2)], line)
            self.assertIsNone(re.search(r"\[\d\d/\d\d/\d\d-\d\d:\d\d:\d\d\]", line),
                              "a time stamp of its own: %r" % line)
        self.assertTrue(any(line.startswith("<6>[INF]") for line in logged), out[-2000:])
        # The service's own file keeps its time stamps.
        self.assertRegex("\n".join(self.net.service_log_file_lines()),
                         r"\[\d\d/\d\d/\d\d-\d\d:\d\d:\d\d\] \[INF\] ")

    def as_window(self, *args):
        """probe.py run as the window's user in the service's namespace; its last line."""
        r = self.net.in_client(["setpriv", "--reuid", str(WINDOW_UID), "--regid", str(WINDOW_UID),
                                "--clear-groups", sys.executable, os.path.join(HERE, "probe.py"),
                                self.net.channel_path] + list(args), timeout=90)
        lines = r.stdout.strip().splitlines()
        self.assertTrue(lines, r.stdout + r.stderr)
        return lines[-1]

    def report_entries(self, answer):
        """The archive the node kept for the answer "Report N saved successfully": name to bytes."""
        found = re.match(r"Report (\d+) saved successfully$", answer)
        self.assertIsNotNone(found, answer)
        with zipfile.ZipFile(os.path.join(self.net.tmp, "report-%s.zip" % found.group(1))) as z:
            self.assertIsNone(z.testzip())
            return {name: z.read(name) for name in z.namelist()}

    def test_a_bug_report_carries_the_log_the_window_passes(self):
        day = time.strftime("%d-%m-%Y")
        shared = os.path.join(self.net.data_root, "YaltoVPN", "log")
        window_log = os.path.join(shared, "YaltoVPNGUI_%s.log" % day)
        service_log = "YaltoVPNService_%s.log" % day
        mine = "the window's own line\n"
        # Made by the window's user, readable by that user alone as the window makes its logs.
        subprocess.run(["setpriv", "--reuid", str(WINDOW_UID), "--regid", str(WINDOW_UID),
                        "--clear-groups", sys.executable, "-c",
                        "import os; os.umask(0o027); "
                        "f = os.open(%r, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o640); "
                        "os.write(f, %r.encode()); os.close(f)" % (window_log, mine)],
                       check=True, timeout=30)

        # Passed open, it is packed with the service's log of the day.
        entries = self.report_entries(self.as_window("report", "It hangs", window_log))
        self.assertEqual(entries.get(os.path.basename(window_log)), mine.encode())
        self.assertIn(service_log, entries)
        self.assertIn("It hangs", entries["data.txt"].decode())
        # Not passed, it stays out: the service as installed cannot open another user's file,
        # which is what made the window pass it.
        entries = self.report_entries(self.as_window("report", "It hangs"))
        self.assertNotIn(os.path.basename(window_log), entries)
        self.assertIn(service_log, entries)

        # Another user's file under the day's name stays out, passed open by the window or not.
        os.unlink(window_log)
        subprocess.run(["setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups",
                        sys.executable, "-c",
                        "import os; f = os.open(%r, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644);"
                        " os.write(f, b'planted\\n'); os.close(f)" % window_log],
                       check=True, timeout=30)
        for passed in ([window_log], []):
            entries = self.report_entries(self.as_window("report", "It hangs", *passed))
            self.assertNotIn(os.path.basename(window_log), entries)
            self.assertIn(service_log, entries)
        self.assertEqual(self.net.stop_service(), 0)


# The scenarios of the base class run from their own file; this one runs its own alone.
for _name in unittest.TestLoader().getTestCaseNames(scenarios.Scenario):
    if _name not in vars(HardenedService):
        setattr(HardenedService, _name, None)


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__], (HardenedService,)))
