"""The package's whole life on a machine booted by a real systemd: the .deb as `make deb` builds
it, installed with apt in a Debian 12 root booted with systemd-nspawn -b, whose network
namespace is the test's own ("client", its link v0), with the test node in a peer namespace on
the addresses the product's built-in control servers have. A user of the container connects
through the command channel, a sender behind the tunnel runs to a host of the peer that only the
tunnel routes, and a capture on the client's link looks at every frame that leaves it.

Rows, in the order a user meets them: apt install; `YaltoVPNService install` for a uid and that
uid's Connect; a flow behind the tunnel; `systemctl restart`; an upgrade to the same package
under a higher version; a start with the network away, then its return; `apt remove` while
connected; `apt purge`. After each: nothing in clear on the link, the states as they should be,
and after remove and purge the machine as before (links, routes, rules, resolver, nft tables)
and no secret left. Each row prints the datagrams that left in clear and the time to traffic.

usage: package_life.py SOURCE_DIR WORK_DIR     (exit 0 passed, 1 failed, 77 skipped)

XOQ_E2E_TESTNODE names the test node; XOQ_E2E_DEB a package built already (by `make deb`) to
take in place of building one. The release build it makes stays in WORK_DIR for the next run;
the Debian root stays in /var/cache/yaltovpn-e2e (XOQ_E2E_ROOT_CACHE) for every later run.
"""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "pylib"))

from xoqrig import container, debroot, harness, netns, waits  # noqa: E402
import deb_build  # noqa: E402

SKIP = 77
WIRE_WATCH = os.path.join(HERE, "..", "..", "..", "pylib", "xoqrig", "wire_watch.py")
CLIENT = "192.0.2.2"
# A host of the peer that only the tunnel's two halves route from the client.
FAR_HOST = "198.18.9.9"
FAR_PORT = 9999
FLOW_RATE = 200
UID = 4243
USER = "yaltouser"
RESOLV = "nameserver 192.0.2.53\noptions ndots:1\n"
UNIT = "YaltoVPNService"
DATA = "/var/lib/YaltoVPN"
OBSERVED_AFTER_RETURN = 10.0
# The names of a run's container and namespaces: this and the run's pid.
PREFIX = "xoqpk"
# Rows whose behaviour belongs to the service's side that ends a Connect only at the user's
# word (the root-only `disconnect` the prerm calls, a resume that keeps trying, install taking
# effect at once): while the installed service has no such verb they are expected to fail, and
# are reported so; once it has, they count like every other row.
NEEDS_DISCONNECT_VERB = ("the uid connects right after install",
                         "a start with the network away, then its return",
                         "apt remove while connected")


class Failed(Exception):
    """A step that leaves nothing for the rows after it."""


class Row:
    def __init__(self, name):
        self.name = name
        self.problems = []
        self.clear = None
        self.to_traffic = None
        self.pause = None
        self.notes = []

    def check(self, ok, problem):
        if not ok:
            self.problems.append(problem)
        return ok

    @property
    def ok(self):
        return not self.problems


class Watch:
    """wire_watch.py in a namespace: running once it says so; `finish` stops it and gives its
    records."""

    def __init__(self, ns, args):
        self.proc = subprocess.Popen(["ip", "netns", "exec", ns, sys.executable, WIRE_WATCH]
                                     + [str(a) for a in args], stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.reader = harness.LineReader(self.proc.stdout)
        self.reader.wait_for("ready", waits.hang_bound())

    def finish(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=waits.hang_bound())
        self.reader.thread.join(waits.hang_bound())
        return [json.loads(line) for line in self.reader.all if line != "ready"]

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=30)


class Flow:
    """A sender behind the tunnel to the far host, the far host's sink, and a capture of what
    leaves the client's link, across one step."""

    def __init__(self, life, seconds=300):
        self.life = life
        self.watches = []
        self.sink = self.start(life.pair.peer, ["sink", FAR_HOST, FAR_PORT, seconds])
        self.wire = self.start(life.pair.client, ["capture", "v0", seconds])
        self.sender = self.start(life.pair.client, ["send", FAR_HOST, FAR_PORT, FLOW_RATE,
                                                    seconds])

    def start(self, ns, args):
        w = Watch(ns, args)
        self.watches.append(w)
        self.life.watches.append(w)
        return w

    def finish(self, row, since=None):
        """The datagrams in clear and the time to traffic after since, into row."""
        frames = self.wire.finish()
        self.sender.finish()
        arrivals = self.sink.finish()
        for w in self.watches:
            self.life.watches.remove(w)
        nodes = self.life.nodes

        def stream_to_node(f):
            return (f.get("proto") == socket.IPPROTO_TCP and f.get("src") == CLIENT
                    and f.get("dst") in nodes and f.get("dport") == 80)

        def link_local(f):
            return f["family"] == 6 and f["dst"].startswith(("ff02:", "fe80:"))

        stray = [f for f in frames if not stream_to_node(f) and not link_local(f)]
        row.clear = sum(1 for f in frames if f.get("marker"))
        row.check(not stray, "%d frames left the link outside the stream (%d of them the "
                  "sender's datagrams in clear), first %r" % (len(stray), row.clear, stray[:3]))
        tunneled = [a[0] for a in arrivals if a[2] == harness.TUNNEL_CLIENT]
        row.check(tunneled, "nothing reached the far host through the tunnel")
        if since is not None:
            # Traffic back: the first datagram after the step's longest pause (a datagram or two
            # may still pass before the step takes the tunnel down).
            times = [since] + [t for t in tunneled if t >= since]
            row.check(len(times) > 1, "no traffic through the tunnel after the step")
            if len(times) > 1:
                gaps = [(b - a, b) for a, b in zip(times, times[1:])]
                row.pause, back = max(gaps)
                row.to_traffic = back - since
        return arrivals


class Life:
    def __init__(self, source, work, testnode):
        self.source, self.work, self.testnode = source, work, testnode
        self.rows = []
        self.watches = []
        self.pair = None
        self.box = None
        self.node = None
        self.lock = None
        self.pending = False
        self.timings = []
        self.nodes = ()

    # --- making the machine -------------------------------------------------------------------
    def timed(self, what, fn, *args):
        began = time.monotonic()
        out = fn(*args)
        self.timings.append("%s %.0f s" % (what, time.monotonic() - began))
        return out

    def package(self):
        given = os.environ.get("XOQ_E2E_DEB")
        if given:
            return os.path.abspath(given)
        jobs = max(1, min(4, (os.cpu_count() or 2) // 2))
        return self.timed("package build", deb_build.build, self.source,
                          os.path.join(self.work, "deb"), jobs,
                          os.path.join(self.work, "deb-build.log"))

    def prepare(self):
        deb = self.package()
        self.share = os.path.join(self.work, "share")
        shutil.rmtree(self.share, ignore_errors=True)
        os.makedirs(self.share)
        newer, self.newer_version = deb_build.with_higher_version(deb, self.share)
        shutil.copy(deb, self.share)
        self.deb, self.newer = "/xoq/" + os.path.basename(deb), "/xoq/" + os.path.basename(newer)
        self.version = deb_build.field(deb, "Version")
        servers = deb_build.cache_value(os.path.join(self.work, "deb"), "XOQ_CDB_SERVERS",
                                        "192.0.2.10;192.0.2.11")
        self.nodes = tuple(servers.split(";"))
        self.lock = self.timed("Debian root", debroot.Root().ensure,
                               deb_build.field(deb, "Depends"))
        root = debroot.Root().path

        self.sweep()
        base = PREFIX + str(os.getpid())
        layout = netns.Layout(links=("v0", "v1"), client=[CLIENT + "/24"],
                              peer=[n + "/24" for n in self.nodes], gateway=self.nodes[0],
                              resolv=RESOLV)
        self.pair = netns.Pair(base + "c", base + "p", layout, work=self.work)
        self.pair.up()
        harness.run(["ip", "-n", self.pair.peer, "addr", "add", FAR_HOST + "/32", "dev", "lo"],
                    check=True)
        self.start_node()
        self.box = container.Container(root, base, self.pair.client, self.share,
                                       os.path.join(self.work, "console.log"))
        self.timed("boot", self.box.boot)
        with open(self.box.path("/etc/resolv.conf"), "w") as f:
            f.write(RESOLV)
        self.inside(["useradd", "-M", "-u", str(UID), USER])
        self.wait_link_settled()
        self.before = self.machine()

    def wait_link_settled(self):
        """The client's link with its IPv6 link-local address in service, which the kernel adds
        a moment after the link comes up: before that, no two looks at the machine agree."""
        deadline = time.monotonic() + waits.hang_bound()
        while time.monotonic() < deadline:
            out = harness.run(["ip", "-n", self.pair.client, "-6", "-o", "addr", "show", "dev",
                               "v0", "scope", "link"]).stdout
            if "fe80::" in out and "tentative" not in out:
                return
            time.sleep(0.1)
        raise Failed("the client's link has no link-local address")

    @staticmethod
    def sweep():
        """What an earlier run that was killed left behind: its container, its namespaces."""
        swept = container.sweep(PREFIX)
        for name in harness.run(["ip", "netns", "list"]).stdout.split():
            m = re.match(r"%s(\d+)[cp]$" % PREFIX, name)
            if m and not container.alive(int(m.group(1))):
                # Its test node and watchers, which would never end in a namespace gone.
                for pid in harness.run(["ip", "netns", "pids", name]).stdout.split():
                    try:
                        os.kill(int(pid), signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                harness.run(["ip", "netns", "del", name])
                shutil.rmtree("/etc/netns/" + name, ignore_errors=True)
                swept.append(name)
        if swept:
            print("swept what a killed run left: " + ", ".join(swept))

    def start_node(self):
        nodes_file = os.path.join(self.work, "nodes.json")
        with open(nodes_file, "w") as f:
            json.dump([harness.Topology.node_record(self.nodes[0], "Germany.Frankfurt",
                                                    "GERMANY")], f)
        self.node = subprocess.Popen(
            ["ip", "netns", "exec", self.pair.peer, self.testnode, "--address", "0.0.0.0",
             "--port", "80", "--tun", "ytn0", "--client-ip", harness.TUNNEL_CLIENT,
             "--gateway-ip", harness.TUNNEL_GATEWAY, "--account", "%s:%s" % harness.ACCOUNT,
             "--nodes", nodes_file],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=open(os.path.join(self.work, "node.err"), "w"), text=True, bufsize=1)
        harness.LineReader(self.node.stdout).wait_for("control ", waits.hang_bound())

    def cleanup(self):
        for w in list(self.watches):
            w.kill()
        if self.box is not None:
            self.box.stop()
        if self.node is not None and self.node.poll() is None:
            self.node.terminate()
            try:
                self.node.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.node.kill()
                self.node.wait(timeout=10)
        if self.pair is not None:
            self.pair.down()
        if self.lock is not None:
            self.lock.release()
        shutil.rmtree(os.path.join(self.work, "share"), ignore_errors=True)

    # --- looking at it ------------------------------------------------------------------------
    def inside(self, argv, timeout=None, check=True):
        r = self.box.run(argv, timeout=timeout or waits.hang_bound(120))
        if check and r.returncode != 0:
            raise Failed("%s failed (%d):\n%s" % (" ".join(argv), r.returncode, r.stdout[-3000:]))
        return r

    def machine(self):
        """What remove and purge must leave as they found it."""
        ns = self.pair.client

        def lines(*args):
            out = harness.run(["ip", "-n", ns] + list(args), check=True).stdout
            return sorted(line.rstrip() for line in out.splitlines() if line.strip())

        with open(self.box.path("/etc/resolv.conf")) as f:
            resolv = f.read()
        return {"links": [re.sub(r"^\d+: ", "", line) for line in lines("-o", "link", "show")],
                "routes": lines("-4", "route", "show", "table", "all")
                + lines("-6", "route", "show", "table", "all"),
                "rules": lines("-4", "rule", "show") + lines("-6", "rule", "show"),
                "resolver": resolv.splitlines(),
                "nft": self.inside(["nft", "list", "ruleset"]).stdout.splitlines()}

    def check_as_before(self, row):
        """The machine as before, allowing the kernel a moment to settle a link that came up."""
        deadline = time.monotonic() + waits.hang_bound(10)
        now = self.machine()
        while now != self.before and time.monotonic() < deadline:
            time.sleep(0.5)
            now = self.machine()
        for key, was in self.before.items():
            if now[key] != was:
                row.problems.append("%s not as before:\n      now has %r\n      lacks %r"
                                    % (key, sorted(set(now[key]) - set(was)),
                                       sorted(set(was) - set(now[key]))))

    def channel(self, uid, *args, timeout=None):
        r = self.box.in_pid_namespace([sys.executable, os.path.join(HERE, "as_user.py"),
                                       str(self.box.leader()), str(uid)] + list(args),
                                      timeout=timeout or waits.hang_bound(120))
        try:
            return json.loads(r.stdout.strip().splitlines()[-1])
        except (ValueError, IndexError):
            return {"ok": False, "states": {}, "error": "as_user.py: %s%s" % (r.stdout,
                                                                              r.stderr)}

    def connect(self):
        return self.channel(UID, "connect", self.nodes[0], "80", *harness.ACCOUNT)

    def wait_connected(self, timeout=None):
        """The states once the tunnel is up again by itself, or the last ones seen."""
        deadline = time.monotonic() + (timeout or waits.hang_bound(90))
        got = {}
        while time.monotonic() < deadline:
            got = self.channel(UID, "states")
            if got["ok"] and (got["states"].get("tunnel") == "true"
                              or got["states"].get("user_request_state") == "Disconnect"):
                # Connected, or the Connect is over and nothing will connect again by itself.
                return got["states"]
            time.sleep(0.5)
        return got.get("states", {})

    def wait_active(self):
        deadline = time.monotonic() + waits.hang_bound(60)
        state = ""
        while time.monotonic() < deadline:
            state = self.inside(["systemctl", "is-active", UNIT], check=False).stdout.strip()
            if state == "active" and os.path.exists(self.box.path("/run/YaltoVPN/%s.sock"
                                                                  % UNIT)):
                return state
            time.sleep(0.3)
        return state

    def check_connected(self, row, states):
        row.check(all(states.get(k) == "true" for k in ("session", "stream", "tunnel"))
                  and states.get("user_request_state") == "Connect",
                  "states not connected: %r" % states)
        status = self.inside(["systemctl", "show", "-p", "StatusText", "--value", UNIT],
                             check=False).stdout.strip()
        row.check(status.startswith("Connected"), "the unit's status reads %r" % status)

    def journal(self, lines=60):
        return self.inside(["journalctl", "-u", UNIT, "--no-pager", "-n", str(lines)],
                           check=False).stdout

    def secrets_left(self):
        """Files of the container's writable folders that hold the account's password."""
        r = self.inside(["grep", "-rlF", "--", harness.ACCOUNT[1], "/var", "/etc", "/run",
                         "/tmp", "/root", "/home"], check=False)
        return [line for line in r.stdout.splitlines() if line.startswith("/")]

    # --- the rows -----------------------------------------------------------------------------
    def row(self, name):
        row = Row(name)
        self.rows.append(row)
        return row

    def steps(self):
        row = self.row("apt install")
        self.inside(["apt-get", "install", "-y", "-q", self.deb], timeout=waits.hang_bound(300))
        row.check(self.wait_active() == "active", "the unit is not active after the install")
        helped = self.inside(["YaltoVPNService", "--help"], check=False).stdout
        self.pending = not re.search(r"^\s+disconnect\s", helped, re.M)
        got = self.channel(0, "states")
        row.check(got["ok"] and got["states"].get("user_request_state") == "Disconnect",
                  "root's states after the install: %r" % got)

        row = self.row("the uid connects right after install")
        r = self.box.run(["YaltoVPNService", "install"], env=["SUDO_UID=%d" % UID])
        if r.returncode != 0:
            raise Failed("install for uid %d failed: %s" % (UID, r.stdout))
        got = self.connect()
        if not row.check(got["ok"], "the uid's Connect: %s" % got["error"]):
            # The rows after it need the Connect: a restart makes the service read the record.
            self.inside(["systemctl", "restart", UNIT])
            self.wait_active()
            got = self.connect()
            if not got["ok"]:
                raise Failed("the uid cannot connect even after a restart: %s\n%s"
                             % (got["error"], self.journal()))
            row.notes.append("connected only after a restart")
        self.check_connected(row, got["states"])

        row = self.row("a flow behind the tunnel")
        flow = Flow(self)
        time.sleep(5)
        flow.finish(row)
        self.check_connected(row, self.wait_connected())

        self.across("systemctl restart", ["systemctl", "restart", UNIT])
        row = self.across("an upgrade to a higher version",
                          ["apt-get", "install", "-y", "-q", self.newer])
        installed = self.inside(["dpkg-query", "-W", "-f", "${Version}", "yaltovpn"],
                                check=False).stdout.strip()
        row.check(installed == self.newer_version, "dpkg knows version %r" % installed)
        self.network_away()
        self.remove()
        self.purge()

    def across(self, name, argv):
        """A step run while connected, with the flow and the capture across it."""
        row = self.row(name)
        flow = Flow(self)
        time.sleep(1)
        since = time.monotonic()
        self.inside(argv, timeout=waits.hang_bound(300))
        states = self.wait_connected()
        time.sleep(2)
        flow.finish(row, since)
        self.check_connected(row, states)
        return row

    def network_away(self):
        row = self.row("a start with the network away, then its return")
        ns = self.pair.client
        flow = Flow(self)
        self.inside(["systemctl", "stop", UNIT])
        harness.run(["ip", "-n", ns, "link", "set", "v0", "down"], check=True)
        self.inside(["systemctl", "start", UNIT])
        # Long enough for the resume's first attempts to find no control server.
        time.sleep(10)
        away = self.channel(UID, "states")
        row.check(away["states"].get("user_request_state") == "Connect",
                  "the request while the network is away: %r" % away)
        back = time.monotonic()
        harness.run(["ip", "-n", ns, "link", "set", "v0", "up"], check=True)
        harness.run(["ip", "-n", ns, "route", "replace", "default", "via", self.nodes[0]],
                    check=True)
        states = self.wait_connected()
        # The same ten seconds of the network's return looked at, whatever came of it.
        time.sleep(max(2.0, back + OBSERVED_AFTER_RETURN - time.monotonic()))
        flow.finish(row, back)
        # Counted from the return, the pause before it is the network's own.
        row.pause = None
        self.check_connected(row, states)

    def remove(self):
        row = self.row("apt remove while connected")
        got = self.wait_connected(timeout=5)
        if got.get("tunnel") != "true":
            got = self.connect()
            row.notes.append("connected anew first")
        r = self.inside(["apt-get", "remove", "-y", "-q", "yaltovpn"],
                        timeout=waits.hang_bound(300))
        said = [line for line in r.stdout.splitlines() if "YaltoVPN" in line]
        row.notes += said[-2:]
        row.check(self.inside(["systemctl", "is-active", UNIT], check=False).stdout.strip()
                  != "active", "the unit still runs")
        self.check_as_before(row)
        row.check(not os.path.exists(self.box.path(DATA + "/settings/last-request")),
                  "the stored request (with the account's password) is left")
        # The machine is the user's again: the sender reaches the far host, in clear.
        flow = Flow(self)
        time.sleep(3)
        frames = flow.wire.finish()
        flow.sender.finish()
        arrivals = flow.sink.finish()
        for w in flow.watches:
            self.watches.remove(w)
        row.check(any(a[2] == CLIENT for a in arrivals),
                  "nothing reaches the far host once the package is gone (%d frames left)"
                  % len(frames))

    def purge(self):
        row = self.row("apt purge")
        self.inside(["apt-get", "purge", "-y", "-q", "yaltovpn"], timeout=waits.hang_bound(300))
        row.check(not os.path.exists(self.box.path(DATA)), DATA + " is left: %r"
                  % (os.listdir(self.box.path(DATA)) if os.path.isdir(self.box.path(DATA))
                     else "a file"))
        left = self.secrets_left()
        row.check(not left, "the account's password is left in %r" % left)
        self.check_as_before(row)
        r = self.inside(["dpkg-query", "-W", "-f", "${Status}", "yaltovpn"], check=False)
        row.check(r.returncode != 0 or r.stdout.strip() == "unknown ok not-installed",
                  "dpkg still knows it: " + r.stdout.strip())

    # --- the report ---------------------------------------------------------------------------
    def report(self):
        print("package life (%s): %s" % (self.version, ", ".join(self.timings)))
        failed = False
        for row in self.rows:
            expected = self.pending and row.name in NEEDS_DISCONNECT_VERB
            verdict = "ok" if row.ok else ("XFAIL" if expected else "FAILED")
            failed = failed or (not row.ok and not expected)
            clear = "-" if row.clear is None else str(row.clear)
            traffic = "-" if row.to_traffic is None else "%.2f s" % row.to_traffic
            if row.pause is not None:
                traffic += " (no traffic for %.2f s)" % row.pause
            print("%-50s %-6s in clear %-5s to traffic %s" % (row.name, verdict, clear, traffic))
            for text in row.problems + row.notes:
                print("    " + text)
        if self.pending:
            print("XFAIL: the installed service has no `disconnect` verb yet; the rows that need "
                  "the service to end a Connect only at the user's word are expected to fail "
                  "until it has: " + "; ".join(NEEDS_DISCONNECT_VERB))
        return failed


def skip_reason():
    if os.geteuid() != 0:
        return "needs root (network namespaces, a booted container); CI runs it as root"
    if not os.access("/dev/net/tun", os.R_OK | os.W_OK):
        return "no /dev/net/tun on this machine"
    for tool in ("systemd-nspawn", "debootstrap", "dpkg-buildpackage", "nsenter"):
        if shutil.which(tool) is None:
            return ("%s is missing (scripts/setup test installs systemd-container, debootstrap "
                    "and dpkg-dev)" % tool)
    return None


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    why = skip_reason()
    if why:
        print("skipped: " + why)
        return SKIP
    work = os.path.abspath(argv[2])
    os.makedirs(work, exist_ok=True)
    life = Life(os.path.abspath(argv[1]), work, os.environ["XOQ_E2E_TESTNODE"])
    # A time-out's SIGTERM ends the run through its clean-up, as a failure.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped by SIGTERM"))
    began = time.monotonic()
    try:
        life.prepare()
        life.steps()
    except (debroot.Unavailable, netns.Unavailable) as e:
        print("skipped: %s" % e)
        return SKIP
    except (Failed, AssertionError, subprocess.SubprocessError, OSError) as e:
        life.report()
        print("FAILED: %s: %s" % (type(e).__name__, e))
        if life.box is not None and life.box.leader() is not None:
            print("---- the unit's journal ----\n" + life.journal())
        return 1
    finally:
        life.cleanup()
    failed = life.report()
    print("package life: %.0f s in all" % (time.monotonic() - began))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
