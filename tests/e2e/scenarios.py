"""End-to-end scenarios: the service in a network namespace of its own, driven through its command
channel, against the test node in another namespace.

usage: scenarios.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios.py --list   names the scenarios

XOQ_E2E_SERVICE and XOQ_E2E_TESTNODE name the two programs (the build sets them).
"""
import json
import os
import re
import signal
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

from xoqrig import cmdchannel, harness, waits  # noqa: E402
from xoqrig.harness import (ACCOUNT, NODE, NODE2, TUNNEL_CLIENT, TUNNEL_GATEWAY,  # noqa: E402
                            ECHO_PORT)

TUN = "xoqtun0"
# A host of the peer namespace that only the tunnel's two halves route from the client, and the
# rate of the sender that looks for a moment without them.
FAR_HOST = "198.18.9.9"
FAR_PORT = 9999
FLOW_RATE = 1000
CONNECT_TIMEOUT = waits.hang_bound()
# The code of the notice that a failed attempt leaves traffic blocked (the Connect kept).
TRAFFIC_BLOCKED = 6545
is_state = cmdchannel.Client.is_state
is_result = cmdchannel.Client.is_result

# Scenarios that fail because of the service itself, kept out of the run until it is mended;
# each names what is wrong. XOQ_E2E_RUN_KNOWN=1 runs them all the same.
KNOWN_SERVICE_FAULTS = {
}


def connect_params(address=NODE, user=ACCOUNT[0], password=ACCOUNT[1]):
    return {"action": "Connect", "address": address, "port": 80, "user": user,
            "password": password}


def log_stamp(line):
    """The time a service log line carries, "[12/31/26-23:59:59]", in whole seconds."""
    m = re.search(r"\[(\d\d/\d\d/\d\d-\d\d:\d\d:\d\d)\]", line)
    if not m:
        raise AssertionError("a log line without its time stamp: %r" % line)
    return int(time.mktime(time.strptime(m.group(1), "%m/%d/%y-%H:%M:%S")))


class Scenario(unittest.TestCase):
    node_extra = ()
    start_service = True

    def setUp(self):
        why = KNOWN_SERVICE_FAULTS.get(self._testMethodName)
        if why and not os.environ.get("XOQ_E2E_RUN_KNOWN"):
            self.skipTest("known service fault: " + why)
        try:
            self.net = harness.Topology(os.environ["XOQ_E2E_SERVICE"],
                                        os.environ["XOQ_E2E_TESTNODE"])
        except harness.Skip as e:
            self.skipTest(str(e))
        self.addCleanup(self.net.down)
        try:
            self.net.up()
        except harness.Skip as e:
            self.skipTest(str(e))
        self.addCleanup(self.report_on_failure)
        self.net.start_node(self.node_extra)
        self.net.start_echo()
        self.net.write_settings()
        self.before_routes = self.net.routes()
        self.before_links = self.net.links()
        self.before_rules = self.net.rules()
        if self.start_service:
            self.net.start_service()
            self.ch = self.channel()

    def report_on_failure(self):
        result = self._outcome.result
        if any(t is self for t, _ in result.failures + result.errors):
            sys.stderr.write("---- service log (tail) ----\n%s\n"
                             % "\n".join(self.net.service_log_text().splitlines()[-80:]))

    def channel(self):
        ch = self.net.client_channel()
        self.addCleanup(ch.close)
        return ch

    # --- steps shared by the scenarios --------------------------------------------------------
    def connect(self, ch=None, address=NODE):
        ch = ch or self.ch
        ch.send("connection", connect_params(address))
        ch.expect(is_state("tunnel", "true"), CONNECT_TIMEOUT, "tunnel up")
        self.assertIn("dev " + TUN, self.net.route_get(TUNNEL_GATEWAY))

    def expect_connected_by_itself(self, timeout=CONNECT_TIMEOUT, ch=None):
        """After a start, the tunnel comes up with no Connect of ours. Asked as well as awaited: a
        start that resumes the connection before it takes its first client announces the change
        before this channel is there to hear it."""
        ch = ch or self.ch
        ch.send("get states")
        ch.expect(is_state("tunnel", "true"), timeout, "connected again by itself")

    def disconnect(self, ch=None):
        ch = ch or self.ch
        ch.send("connection", {"action": "Disconnect"})
        self.wait_all_false(ch)

    def expect_kept_then_disconnect(self, ch=None):
        """A failed attempt never ends the user's Connect: the window is told that traffic is
        blocked, the request stays Connect, and only the user's Disconnect ends it."""
        ch = ch or self.ch
        ch.expect(lambda m: m.get("command") == "connection"
                  and (m.get("result") or {}).get("error", {}).get("code") == TRAFFIC_BLOCKED,
                  CONNECT_TIMEOUT, "the notice that traffic is blocked")
        self.assertEqual(ch.states()["user_request_state"], "Connect")
        self.disconnect(ch)
        got = ch.states()
        self.assertEqual(got["user_request_state"], "Disconnect")
        return got

    def wait_all_false(self, ch, timeout=CONNECT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            got = ch.states()
            if all(got.get(k, "false") == "false" for k in ("session", "stream", "tunnel")):
                return got
            time.sleep(0.3)
        self.fail("indicators not all false after %d s: %r" % (timeout, got))

    def assert_restored(self, guard_kept=False, own_resolv=True):
        """Routes, name servers and links as before; the policy rules too, unless the service
        stopped while the user's Connect stood, which keeps the tunnel's guard (IPv6's
        unreachable rule, the table IPv4 looks up with its unreachable default route, and the kill
        switch's nft table) and the tunnel's name server for the next start. own_resolv False:
        the service had a resolver file of its own, the client's stays untouched."""
        self.assertEqual(self.net.routes(), self.before_routes)
        if guard_kept and own_resolv:
            self.assertEqual(self.net.resolv().count("nameserver"), 1, self.net.resolv())
            self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.net.resolv(),
                          "the LAN's name server is back while the guard stands")
        else:
            self.assertEqual(self.net.resolv(), harness.ORIGINAL_RESOLV)
        self.assertEqual(self.net.links(), self.before_links)
        table = harness.run(["ip", "netns", "exec", self.net.client, "nft", "list", "table",
                             "inet", "yaltovpn"]).returncode == 0
        self.assertEqual(table, guard_kept, "the kill switch's table stayed" if table
                         else "the kill switch's table went with the stop")
        if guard_kept:
            rules = {family: harness.run(["ip", "-n", self.net.client, family, "rule",
                                          "show"]).stdout for family in ("-4", "-6")}
            self.assertEqual(rules["-6"].count(" unreachable"), 1, "the guard went with the stop")
            blocked = re.findall(r"^unreachable default table (\S+) ", harness.run(
                ["ip", "-n", self.net.client, "-4", "route", "show", "table", "all"]).stdout,
                re.MULTILINE)
            self.assertEqual(len(blocked), 1, "the guard's table went with the stop")
            self.assertIn(" lookup %s " % blocked[0], rules["-4"], "IPv4 passes the guard by")
        else:
            self.assertEqual(self.net.rules(), self.before_rules)

    def echo(self, size, timeout=CONNECT_TIMEOUT):
        """A TCP transfer to the echo service behind the node; the source address it saw."""
        sock = cmdchannel.connect_in_netns(self.net.client, TUNNEL_GATEWAY, ECHO_PORT, timeout)
        with sock:
            sock.settimeout(timeout)
            greeting = b""
            while not greeting.endswith(b"\n"):
                chunk = sock.recv(1)
                self.assertTrue(chunk, "the echo service closed before greeting")
                greeting += chunk
            payload = os.urandom(size)
            back = bytearray()
            sent = 0
            sock.setblocking(True)
            moved = time.monotonic()
            while sent < size or len(back) < size:
                self.assertLess(time.monotonic() - moved, timeout, "the echo stalled")
                if sent < size:
                    # The short time-out below holds for sending too: a full send buffer on a
                    # loaded machine is a pause, not a failure.
                    try:
                        sent += sock.send(payload[sent:sent + 16384])
                        moved = time.monotonic()
                    except socket.timeout:
                        pass
                sock.settimeout(0.05 if sent < size else timeout)
                try:
                    data = sock.recv(65536)
                    if not data:
                        break
                    back += data
                    moved = time.monotonic()
                except socket.timeout:
                    pass
            self.assertEqual(bytes(back), payload, "the echo came back changed or short")
            return greeting.decode().split()[-1]

    def ping(self, count=3):
        r = self.net.in_client(["ping", "-n", "-c", str(count), "-W", "2", "-i", "0.2",
                                TUNNEL_GATEWAY], timeout=30)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("%d received" % count, r.stdout)

    def assert_traffic_through_tunnel(self):
        self.assertEqual(self.echo(50000), TUNNEL_CLIENT)

    def assert_reconnected(self, ch):
        ch.expect(is_state("server_change_state", "ServerChanged"), CONNECT_TIMEOUT,
                  "the reconnect's ServerChanged")
        ch.expect(is_state("tunnel", "true"), CONNECT_TIMEOUT, "tunnel up again")
        self.assert_traffic_through_tunnel()

    # --- the scenarios ------------------------------------------------------------------------
    def test_connect_traffic_disconnect(self):
        ch = self.ch
        self.assertEqual(ch.states(), {"session": "false", "stream": "false", "tunnel": "false",
                                       "user_request_state": "Disconnect"})
        # As the window does: the node list first, so the service knows the node it connects to.
        ch.send("get servers list")
        listed = ch.expect(is_result("get servers list", "servers"),
                           waits.hang_bound(), "the node list")
        self.assertEqual([s["Address"] for s in listed["result"]["servers"]], [NODE, NODE2])
        ch.send("connection", connect_params())
        for name in ("session", "stream"):
            ch.taken = 0
            ch.expect(is_state(name, "false_to_true"), CONNECT_TIMEOUT, name + " false_to_true")
            ch.expect(is_state(name, "true"), CONNECT_TIMEOUT, name + " true")
        ch.taken = 0
        ch.expect(is_state("tunnel", "true"), CONNECT_TIMEOUT, "tunnel true")
        ch.taken = 0
        info = ch.expect(is_result("send server data", "address"),
                         waits.hang_bound(), "the server's data")
        self.assertEqual(info["result"]["address"], NODE)
        self.assertFalse(any(is_state("server_change_state")(m) for m in ch.seen),
                         "a first connect is no server change")

        self.assertIn("dev " + TUN, self.net.route_get(TUNNEL_GATEWAY))
        self.assertIn("dev " + TUN, self.net.route_get("203.0.113.7"))
        self.assertIn("dev v0", self.net.route_get(NODE))
        self.assertEqual(ch.states()["user_request_state"], "Connect")

        ch.send("stats", {"stream": True})
        first = None
        deadline = time.monotonic() + 5
        while first is None and time.monotonic() < deadline:
            ch.pump(0.3)
            first = ch.stats()
        self.assertIsNotNone(first, "no stats pushes")
        self.ping(3)
        size = 200000
        self.assertEqual(self.echo(size), TUNNEL_CLIENT)

        def counted(m):
            r = m.get("result")
            if m.get("command") != "stats" or not isinstance(r, dict) or "read_bytes" not in r:
                return False
            s = {k: int(v) for k, v in r.items()}
            return (s["read_bytes"] - first["read_bytes"] >= size
                    and s["write_bytes"] - first["write_bytes"] >= size
                    and s["read_package"] - first["read_package"] >= 3
                    and s["write_package"] - first["write_package"] >= 3)
        ch.expect(counted, waits.hang_bound(), "stats counting the ping and the transfer")

        last = ch.states()
        ch.send("get last connection data")
        lc = ch.expect(is_result("get last connection data", "last_connection"), waits.hang_bound())
        self.assertRegex(lc["result"]["last_connection"],
                         r"^\w{3} \w{3} {1,2}\d{1,2} \d\d:\d\d:\d\d \d{4}$")
        self.assertEqual(last["user_request_state"], "Connect")

        self.disconnect()
        self.assert_restored()
        self.assertEqual(self.echo(1000), harness.CLIENT, "traffic still went into a tunnel")
        self.assertEqual(ch.states()["user_request_state"], "Disconnect")
        self.assertEqual(self.net.stop_service(), 0)

    def test_login_refused(self):
        ch = self.ch
        ch.send("connection", connect_params(password="wrong-password"))
        err = ch.expect(lambda m: m.get("command") == "connection"
                        and "error" in (m.get("result") or {}), CONNECT_TIMEOUT, "the refusal")
        self.assertEqual(err["result"]["error"]["code"], -31000)
        self.expect_kept_then_disconnect(ch)
        self.assert_restored()

    def test_all_control_servers_down(self):
        self.net.stop_node()
        ch = self.ch
        ch.send("connection", connect_params())
        ch.expect(lambda m: m.get("command") == "connection"
                  and "error" in (m.get("result") or {}), CONNECT_TIMEOUT, "a network error")
        self.expect_kept_then_disconnect(ch)
        self.assertIn("No CDBs available!", self.net.service_log_text())
        self.assert_restored()

    def test_node_drops_stream(self):
        self.connect()
        self.ch.taken = len(self.ch.seen)
        self.net.node_command("drop-streams")
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       10, "the stream leaving true")
        self.assert_reconnected(self.ch)
        self.assertIn("Reconnecting, attempt 1", self.net.service_log_text())
        self.disconnect()
        self.assert_restored()

    def test_keepalive_lost(self):
        self.connect()
        self.ch.taken = len(self.ch.seen)
        self.net.node_command("stream-fault no-keepalive")
        self.ch.expect(is_state("tunnel", "true_to_false"), waits.hang_bound(), "the tunnel parked")
        self.net.node_command("clear-faults")
        self.assert_reconnected(self.ch)
        self.assertIn("Not Alive", self.net.service_log_text())
        self.disconnect()
        self.assert_restored()

    def test_link_flap(self):
        self.flap_link(route_delay=0)

    def test_link_back_before_its_route(self):
        # A DHCP client gives the route seconds after the link is back.
        self.flap_link(route_delay=2.5)

    def flap_link(self, route_delay):
        self.connect()
        self.ch.taken = len(self.ch.seen)
        self.net.in_client(["ip", "link", "set", "v0", "down"], check=True)
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       15, "the stream leaving true")
        time.sleep(1)
        self.net.in_client(["ip", "link", "set", "v0", "up"], check=True)
        time.sleep(route_delay)
        # What a DHCP client would do once the link is back.
        self.net.in_client(["ip", "route", "replace", "default", "via", NODE], check=True)
        self.assert_reconnected(self.ch)
        self.disconnect()
        self.assert_restored()

    def test_server_change_while_connected(self):
        # The service names the new node from its node list, which the window loads first.
        self.ch.send("get servers list")
        self.ch.expect(is_result("get servers list", "servers"),
                       waits.hang_bound(), "the node list")
        self.connect()
        self.ch.taken = len(self.ch.seen)
        self.ch.send("send server data", {"address": NODE2, "port": 80})
        self.ch.expect(is_state("server_change_state", "ServerChanged"), CONNECT_TIMEOUT,
                       "ServerChanged")
        self.ch.expect(is_state("tunnel", "true"), CONNECT_TIMEOUT, "tunnel up again")
        self.ch.taken = 0
        info = self.ch.expect(lambda m: is_result("send server data", "address")(m)
                              and m["result"]["address"] == NODE2, waits.hang_bound(),
                              "the new server's data")
        self.assertEqual(info["result"]["name"], "Netherlands.Amsterdam")
        self.assertIn("dev v0", self.net.route_get(NODE2))
        self.assertTrue(any(r.startswith(NODE2 + " ") for r in self.net.routes()),
                        "no host route to the new node: %r" % self.net.routes())
        self.assert_traffic_through_tunnel()
        self.disconnect()
        self.assert_restored()

    def test_nothing_in_clear_across_reconnects(self):
        """A sender behind the tunnel at about 1,000 datagrams a second to a host that only the
        tunnel's two halves route, while the stream comes back three ways: nothing but the
        stream's TCP to a node may leave the client's link meanwhile."""
        harness.run(["ip", "-n", self.net.peer, "addr", "add", FAR_HOST + "/32", "dev", "lo"],
                    check=True)
        self.ch.send("get servers list")
        self.ch.expect(is_result("get servers list", "servers"),
                       waits.hang_bound(), "the node list")
        self.connect()
        sink = self.net.start_watch(self.net.peer, ["sink", FAR_HOST, FAR_PORT, 150])
        sender = self.net.start_watch(self.net.client,
                                      ["send", FAR_HOST, FAR_PORT, FLOW_RATE, 150])
        wire = self.net.start_watch(self.net.client, ["capture", "v0", 150])
        time.sleep(1)
        windows = {}

        def reconnect(kind, cause, wait_down):
            self.ch.taken = len(self.ch.seen)
            start = time.monotonic()
            cause()
            wait_down()
            self.ch.expect(is_state("server_change_state", "ServerChanged"), CONNECT_TIMEOUT,
                           kind + ": ServerChanged")
            self.ch.expect(is_state("tunnel", "true"), CONNECT_TIMEOUT, kind + ": tunnel up")
            time.sleep(1.5)
            windows[kind] = (start, time.monotonic())

        def stream_left_true():
            self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                           15, "the stream leaving true")

        def parked_then_alive():
            self.ch.expect(is_state("tunnel", "true_to_false"),
                           waits.hang_bound(), "the tunnel parked")
            self.net.node_command("clear-faults")

        reconnect("node drops the stream", lambda: self.net.node_command("drop-streams"),
                  stream_left_true)
        reconnect("keep-alive lost", lambda: self.net.node_command("stream-fault no-keepalive"),
                  parked_then_alive)
        reconnect("server change",
                  lambda: self.ch.send("send server data", {"address": NODE2, "port": 80}),
                  stream_left_true)
        frames = self.net.finish_watch(wire)
        self.net.finish_watch(sender)
        arrivals = self.net.finish_watch(sink)

        def stream_to_node(f):
            nodes = (NODE, NODE2)
            return f.get("proto") == socket.IPPROTO_TCP and (
                (f["src"] == harness.CLIENT and f["dst"] in nodes and f.get("dport") == 80))

        def link_local(f):
            return f["family"] == 6 and (f["dst"].startswith("ff02:") or
                                         f["dst"].startswith("fe80:"))

        stray = [f for f in frames if not stream_to_node(f) and not link_local(f)]
        self.assertTrue(frames, "the capture saw nothing at all")
        self.assertEqual(stray[:10], [], "%d frames left the link outside the stream"
                         % len(stray))
        self.assertTrue(arrivals, "nothing came through the tunnel")
        self.assertEqual({a[2] for a in arrivals}, {TUNNEL_CLIENT},
                         "datagrams reached the far host in clear")
        for kind, (start, end) in windows.items():
            times = [a[0] for a in arrivals if start <= a[0] <= end]
            self.assertTrue(times, kind + ": nothing came through after the reconnect")
            gap = max(b - a for a, b in zip([start] + times, times))
            print("reconnect gap, %s: %.0f ms" % (kind, gap * 1000))
        self.disconnect()
        self.assert_restored()

    def test_sigkill_and_start_again(self):
        self.connect()
        self.net.stop_service(signal.SIGKILL)
        self.ch.close()
        self.net.start_service()
        # The killed run's Connect stands: the new start puts the machine back, then connects.
        self.ch = self.channel()
        self.expect_connected_by_itself()
        self.assertEqual(self.ch.states()["user_request_state"], "Connect")
        self.assert_traffic_through_tunnel()
        self.disconnect()
        self.assert_restored()

    def test_stop_while_connected_restores_the_machine(self):
        # Each stop signal, once with a working tunnel and once while the node is away and the
        # tunnel waits in standby with its routes and name server still in place.
        self.ch.send("get servers list")
        self.ch.expect(is_result("get servers list", "servers"),
                       waits.hang_bound(), "the node list")
        cases = [(signal.SIGTERM, False), (signal.SIGINT, True)]
        for n, (sig, node_away) in enumerate(cases, 1):
            with self.subTest(signal=sig.name, node_away=node_away):
                # A stop is not the user's Disconnect: the start after it connects by itself.
                if n == 1:
                    self.connect()
                else:
                    self.expect_connected_by_itself()
                self.assertNotEqual(self.net.resolv(), harness.ORIGINAL_RESOLV)
                if node_away:
                    self.ch.taken = len(self.ch.seen)
                    self.net.stop_node()
                    self.ch.expect(is_state("tunnel", "true_to_false"),
                                   waits.hang_bound(), "the tunnel parked")
                started = time.monotonic()
                rc = self.net.stop_service(sig)
                took = time.monotonic() - started
                self.assertEqual(rc, 0, self.net.service_output())
                sys.stderr.write("%s stop-to-restored %.0f ms%s\n"
                                 % (sig.name, took * 1000, " (node away)" if node_away else ""))
                # The service's stop time-out bounds the disconnect; a stop that needed it says so.
                # Wall time is left unchecked: a busy machine stretches it, a fault shows here.
                self.assertNotIn("The disconnect did not end within",
                                 self.net.service_log_text())
                self.assertEqual(self.net.routes(), self.before_routes)
                # The tunnel's name server stays named until the next start or the request's end.
                self.assertIn("nameserver %s\n" % TUNNEL_GATEWAY, self.net.resolv())
                self.assertEqual(self.net.links(), self.before_links)
                logged = "\n".join(self.net.service_log_file_lines())
                self.assertEqual(logged.count("Disconnected, the service stops"), n,
                                 "not stopped by its disconnect")
                if not node_away:
                    self.net.node_out.wait_for("request logout", waits.hang_bound())
                self.ch.close()
                if node_away:
                    self.net.start_node(self.node_extra)
                self.net.start_service()
                self.ch = self.channel()

    def test_uninstall_stops_a_running_service_first(self):
        # Started by hand, as where no service manager runs: uninstall stops it before it goes.
        self.connect()
        env = dict(os.environ, XOQ_DATA_ROOT=self.net.data_root,
                   XOQ_ETC_ROOT=os.path.join(self.net.tmp, "etc"))
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        r = subprocess.run([self.net.service_exe, "uninstall"], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIsNotNone(self.net.service.poll(), "uninstall returned before the service ended")
        self.assertEqual(self.net.service.returncode, 0, self.net.service_output())
        self.assert_restored()
        self.assertFalse(os.path.exists(os.path.join(self.net.data_root, "YaltoVPN",
                                                     "service.pid")))

    def test_a_new_gateway_takes_the_host_route_over_before_the_old_one_goes(self):
        """At a reconnect to the same node after the default gateway changed, the host route to
        the node moves to the new gateway. Watched through netlink, there is never a moment
        without one outside the tunnel: the stream's own packets would go into it."""
        # A new router on the same link. Of another metric, its default route gives the host
        # route through it that metric, and the kernel holds the old and the new one side by side
        # for the moment between. Of the same metric, the two share the kernel's key.
        old_default = ["default", "via", NODE, "dev", "v0"]
        for metric in ("50", None):
            new_default = ["default", "via", NODE2, "dev", "v0"]
            if metric:
                new_default += ["metric", metric]
                moves = [["add"] + new_default, ["del"] + old_default]
                back = [["add"] + old_default, ["del"] + new_default]
            else:
                moves = [["replace"] + new_default]
                back = [["replace"] + old_default]
            with self.subTest(new_metric=metric or "the old one's"):
                self.move_the_default_route(moves, back)

    def move_the_default_route(self, moves, back):
        self.connect()
        client = self.net.client
        monitor = subprocess.Popen(["ip", "-n", client, "monitor", "route"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

        def stop_monitor():
            monitor.terminate()
            monitor.wait(timeout=10)
        self.addCleanup(stop_monitor)
        events = harness.LineReader(monitor.stdout)
        # The watch listens once it reports a change of the test's own; it may subscribe after
        # the first one, so the change is made again until it is reported.
        marker = ["ip", "-n", client, "route", "%s", "198.18.0.77/32", "dev", "v0"]
        deadline = time.monotonic() + waits.hang_bound()
        while True:
            harness.run([w.replace("%s", "add") for w in marker], check=True)
            try:
                events.wait_for("198.18.0.77", 0.5)
                break
            except AssertionError:
                if time.monotonic() > deadline:
                    raise
            finally:
                harness.run([w.replace("%s", "del") for w in marker], check=True)

        def via_v0(route):
            words = route.split()
            if words[:1] != [NODE] or "dev" not in words or words[words.index("dev") + 1] != "v0":
                return None
            return words[words.index("via") + 1] if "via" in words else "on-link"
        held = {via_v0(r) for r in self.net.routes()} - {None}
        self.assertEqual(held, {NODE}, "host routes to the node: %r" % self.net.routes())
        watched_from = len(events.all)

        for change in moves:
            harness.run(["ip", "-n", client, "route"] + change, check=True)
        self.net.stop_node()
        self.net.start_node(self.node_extra)
        deadline = time.monotonic() + CONNECT_TIMEOUT
        while {via_v0(r) for r in self.net.routes()} - {None} != {NODE2}:
            self.assertLess(time.monotonic(), deadline,
                            "the host route never moved: %r" % self.net.routes())
            time.sleep(0.1)
        self.ch.send("get states")
        self.ch.expect(is_state("tunnel", "true"), CONNECT_TIMEOUT, "connected again")
        self.assertEqual(self.echo(2000), TUNNEL_CLIENT)
        stop_monitor()
        events.thread.join(10)
        seen = events.all[watched_from:]
        for line in seen:
            deleted = line.startswith("Deleted ")
            gateway = via_v0(line[len("Deleted "):] if deleted else line)
            if gateway is None:
                continue
            if deleted:
                held.discard(gateway)
            else:
                held.add(gateway)
            self.assertTrue(held, "no host route to the node outside the tunnel after %r in %r"
                            % (line, seen))
        self.disconnect()
        for change in back:
            harness.run(["ip", "-n", client, "route"] + change, check=True)
        self.assert_restored()

    def test_node_away_then_back(self):
        # The pauses of the scenarios' settings: 200 ms doubling to 2 s. A busy machine only
        # stretches the time between attempts, and the test sees each attempt at its time or
        # later: so the attempts are waited for, and the time they took is held against the sum
        # of the pauses between them, which timers never cut short.
        pauses = [0.2, 0.4, 0.8, 1.6, 2.0, 2.0]
        self.ch.send("get servers list")
        self.ch.expect(is_result("get servers list", "servers"), waits.hang_bound(),
                       "the node list")
        self.connect()
        self.assert_traffic_through_tunnel()
        lines_before = len(self.net.service_log_file_lines())
        away = time.monotonic()
        self.net.stop_node()
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       waits.hang_bound(), "the stream leaving true")
        self.ch.taken = len(self.ch.seen)
        self.wait_attempts(lines_before, len(pauses) + 1)
        took = time.monotonic() - away
        lines = self.net.service_log_file_lines()[lines_before:]
        attempts = sum(1 for line in lines if "Handshake with upstream node..." in line)
        pushes = sum(1 for m in self.ch.seen[self.ch.taken:] if m.get("command") == "get states")
        sys.stderr.write("node away %.1f s: %d attempts, %d log lines, %d state pushes, "
                         "%d messages to the window\n"
                         % (took, attempts, len(lines), pushes, len(self.ch.seen) - self.ch.taken))
        self.assertGreaterEqual(took, sum(pauses), "attempts came faster than their pauses")
        # An attempt logs its steps (about 17 lines: states, route, request, error, pause).
        self.assertLessEqual(len(lines), 20 * attempts, "log lines while the node is away")
        self.assertLessEqual(pushes, 4 * attempts, "state pushes while the node is away")

        self.net.start_node(self.node_extra)
        attempts_back = len(self.attempt_lines())
        deadline = time.monotonic() + CONNECT_TIMEOUT
        while True:
            try:
                self.assertEqual(self.echo(20000, timeout=waits.hang_bound(5)), TUNNEL_CLIENT)
                break
            except (OSError, AssertionError):
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        # Traffic comes back with the first attempt after the node did; one more may have been
        # under way as it came.
        self.assertLessEqual(len(self.attempt_lines()) - attempts_back, 2,
                             "attempts before traffic came back")
        self.assertEqual(self.ch.states()["user_request_state"], "Connect")
        self.disconnect()
        self.assert_restored()

    def attempt_lines(self):
        return [line for line in self.net.service_log_file_lines()
                if "Handshake with upstream node..." in line]

    def wait_attempts(self, lines_before, count):
        """Waits until the service has logged count attempts after its first lines_before."""
        deadline = time.monotonic() + CONNECT_TIMEOUT
        while True:
            lines = self.net.service_log_file_lines()[lines_before:]
            if sum(1 for line in lines if "Handshake with upstream node..." in line) >= count:
                return
            self.assertLess(time.monotonic(), deadline, "the node was not tried again while away")
            self.ch.pump(0.05)

    def probe(self, uid, *args):
        """probe.py run as uid inside the service's namespace; its last line."""
        here = os.path.dirname(os.path.abspath(__file__))
        r = self.net.in_client(["setpriv", "--reuid", str(uid), "--regid", str(uid),
                                "--clear-groups", sys.executable, os.path.join(here, "probe.py"),
                                self.net.channel_path] + list(args), timeout=30)
        return r.stdout.strip().splitlines()[-1] if r.stdout.strip() else r.stdout + r.stderr

    def test_another_uid_refused(self):
        self.net.stop_service()
        self.net.write_allowed_uid(4242)
        self.net.start_service()
        self.ch = self.channel()
        self.assertEqual(self.probe(65534), "closed unanswered")
        self.assertEqual(self.probe(4242), "answered")
        self.assertEqual(self.ch.states()["user_request_state"], "Disconnect")

    def as_uid(self, uid, code):
        subprocess.run(["setpriv", "--reuid", str(uid), "--regid", str(uid), "--clear-groups",
                        sys.executable, "-c", code], check=True, timeout=30)

    def test_names_planted_in_the_shared_log_folder_leave_the_service_its_log(self):
        self.net.stop_service()
        shared = os.path.join(self.net.data_root, "YaltoVPN", "log")
        day = "YaltoVPNService_%s" % time.strftime("%d-%m-%Y")
        # A new day's names are free until the service first logs: planted before that.
        for name in os.listdir(shared):
            if name.startswith("YaltoVPNService"):
                os.unlink(os.path.join(shared, name))
        # The day's name and the one the service falls back to beside it, planted by another uid.
        self.as_uid(65534, "import os; os.symlink(%r, %r); open(%r, 'w').close()"
                    % (os.path.join(self.net.tmp, "elsewhere"), os.path.join(shared, day + ".log"),
                       os.path.join(shared, day + "_0.log")))
        self.net.start_service()
        self.assertFalse("Can't log to" in self.net.service_output(10000),
                         "the service was left without a log file")
        self.assertIn("YaltoVPNService started", "\n".join(self.net.service_log_file_lines()))
        self.assertFalse(os.path.lexists(os.path.join(self.net.tmp, "elsewhere")))

    def test_a_burst_of_refused_connections_logs_a_bounded_number_of_lines(self):
        self.net.stop_service()
        self.net.write_allowed_uid(4242)
        self.net.start_service()
        self.ch = self.channel()
        made = int(self.probe(65534, "burst", "300"))
        # The count of the burst's last second is written when that second is over, with no
        # refusal more to bring it out.
        self.wait_logged("more since the last such line")
        # The service logs a refusal at most once a second; nothing marks the second's end, so the
        # test lets it pass. A busy machine only makes the pause longer, never too short.
        time.sleep(1.2)
        # One refusal more, after a quiet second, reports the count of those left unlogged. Its
        # line may reach the file after the connection is closed: waited for as a new line.
        logged = self.net.service_log_text().count("Command connection refused")
        self.assertEqual(self.probe(65534), "closed unanswered")
        self.wait_logged("Command connection refused", after=logged)
        lines = [line for line in self.net.service_log_file_lines()
                 if "Command connection refused" in line]
        # Held against the service's own time stamps, in whole seconds: n lines a second or more
        # apart span n - 1 s or more, and their stamps more than n - 2 s. However slowly a busy
        # machine lets the burst through, only a service that logs more often fails this.
        stamps = [log_stamp(line) for line in lines]
        self.assertLessEqual(len(lines), 1 + stamps[-1] - stamps[0], "\n".join(lines[:20]))
        counted = sum(1 + int(m.group(1)) if m else 1
                      for m in (re.search(r"\(and (\d+) more", line) for line in lines))
        self.assertEqual(counted, made + 1)

    def service_log_bytes(self):
        folder = os.path.join(self.net.data_root, "YaltoVPN", "service-log")
        return sum(os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder))

    def test_a_flood_of_refused_connects_neither_fills_the_log_nor_keeps_the_user_out(self):
        self.net.stop_service()
        self.net.write_allowed_uid(4242)
        self.net.start_service()
        self.ch = self.channel()
        seconds = 10
        here = os.path.dirname(os.path.abspath(__file__))

        def as_uid(uid, *args):
            return subprocess.Popen(
                ["ip", "netns", "exec", self.net.client, "setpriv", "--reuid", str(uid),
                 "--regid", str(uid), "--clear-groups", sys.executable,
                 os.path.join(here, "probe.py"), self.net.channel_path] + list(args),
                stdout=subprocess.PIPE, text=True)

        before = self.service_log_bytes()
        flooders = [as_uid(65534, "flood", str(seconds)) for _ in range(2)]
        user = as_uid(4242, "answers", str(seconds))
        outputs = [p.communicate(timeout=seconds + waits.hang_bound())[0] for p in flooders]
        answered, asked, longest_ms = map(int, user.communicate(
            timeout=seconds + waits.hang_bound())[0].split())
        grown = self.service_log_bytes() - before
        made = sum(int(out.strip() or 0) for out in outputs)
        sys.stderr.write("flood: %d refused connects in %d s, the log grew %d bytes; the allowed "
                         "user had %d of %d answers, the longest after %d ms\n"
                         % (made, seconds, grown, answered, asked, longest_ms))
        self.assertGreater(made, 1000, "the flood did not flood")
        # Each of the user's own connections is logged; the flood's add one line a second.
        self.assertLessEqual(grown, 16384)
        self.assertEqual(answered, asked)
        # Answers come within milliseconds; only a service the flood starves makes one wait
        # for seconds.
        self.assertLess(longest_ms, 1000 * waits.hang_bound(10))
        self.assertEqual(self.ch.states()["user_request_state"], "Disconnect")

    # --- a hostile node ------------------------------------------------------------------------
    def wait_logged(self, text, after=0, timeout=CONNECT_TIMEOUT):
        """Waits until the service has logged text more than `after` times; the new count."""
        deadline = time.monotonic() + timeout
        while True:
            count = self.net.service_log_text().count(text)
            if count > after:
                return count
            if time.monotonic() > deadline:
                self.fail("the service never logged %r" % text)
            time.sleep(0.2)

    def node_errors(self):
        with open(os.path.join(self.net.tmp, "node.err"), errors="replace") as f:
            return f.read()

    def test_hostile_address_replies_refused(self):
        # Each would route the stream into the tunnel, or send the name server's queries (the
        # gateway) out of it in the clear, or have the machine answer for a host of its LAN (the
        # client's own address there); 0/8 and 240/4 are no host addresses. An address alone in
        # a routed network is taken without its network route (scenarios_ipv6.py).
        for which in ("node", "lan", "gateway-lan", "gateway-node", "this-network", "reserved",
                      "link-local", "gateway-link-local", "tunnel-network", "tunnel-broadcast"):
            with self.subTest(which):
                self.net.node_command("clear-faults")
                self.net.node_command("stream-fault bad-address:" + which)
                seen = self.net.service_log_text().count("Address reply refused")
                self.ch.send("connection", connect_params())
                # The reply comes within a second or two of the request.
                self.wait_logged("Address reply refused", seen, 10)
                self.assertNotEqual(self.ch.states()["tunnel"], "true")
                self.assertFalse([r for r in self.net.routes() if TUN in r], self.net.routes())
                self.disconnect()
                self.assert_restored()
        self.net.node_command("clear-faults")
        self.connect()
        # The tunnel's own network loses every tie with the LAN's routes.
        prefix = [r for r in self.net.routes() if r.startswith("198.19.0.0/24 dev " + TUN)]
        self.assertEqual(len(prefix), 1, self.net.routes())
        self.assertRegex(prefix[0], r" metric [1-9]\d*$")
        self.disconnect()
        self.assert_restored()

    def test_shared_address_space_as_any_network(self):
        # The carriers' shared space is a network as any other. Where no route of the machine
        # covers it, a node's address and gateway there are used as any others.
        self.net.node_command("stream-fault bad-address:shared")
        self.connect()
        shown = self.net.in_client(["ip", "-4", "-o", "addr", "show", "dev", TUN]).stdout
        self.assertIn(" 100.64.0.2/24 ", shown)
        self.disconnect()
        self.assert_restored()
        self.net.node_command("clear-faults")
        self.net.node_command("stream-fault bad-address:gateway-shared")
        self.connect()
        self.disconnect()
        self.assert_restored()
        # Behind a carrier's address translation the link routes the space: an address there
        # goes in without its network route, and the name server, outside the tunnel's network
        # then, gets a host route that loses every tie with the links' routes; a gateway there
        # is refused.
        self.net.in_client(["ip", "route", "add", "100.64.0.0/10", "via", NODE], check=True)
        self.before_routes = self.net.routes()
        self.net.node_command("clear-faults")
        self.net.node_command("stream-fault bad-address:shared")
        self.connect()
        shown = self.net.in_client(["ip", "-4", "-o", "addr", "show", "dev", TUN]).stdout
        self.assertIn(" 100.64.0.2/32 ", shown)
        host = [r for r in self.net.routes() if r.startswith(TUNNEL_GATEWAY + " dev " + TUN)]
        self.assertEqual(len(host), 1, self.net.routes())
        self.assertRegex(host[0], r" metric [1-9]\d*$")
        self.disconnect()
        self.assert_restored()
        self.net.node_command("clear-faults")
        self.net.node_command("stream-fault bad-address:gateway-shared")
        seen = self.net.service_log_text().count("Address reply refused")
        self.ch.send("connection", connect_params())
        self.wait_logged("Address reply refused", seen, 10)
        self.assertNotEqual(self.ch.states()["tunnel"], "true")
        self.disconnect()
        self.assert_restored()

    def test_repeated_frames_dropped(self):
        # As a relay on the path does that cannot read the frames: each one twice.
        self.connect()
        self.net.node_command("stream-fault repeat")
        r = self.net.in_client(["ping", "-n", "-c", "5", "-W", "2", "-i", "0.2", TUNNEL_GATEWAY],
                               timeout=30)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("5 received", r.stdout)
        self.assertNotIn("DUP!", r.stdout)
        self.assertNotIn("duplicates", r.stdout)
        self.assertIn("Replayed stream packet dropped", self.net.service_log_text())
        self.assert_traffic_through_tunnel()
        self.disconnect()
        self.assert_restored()

    def test_receipts_beyond_the_traffic_not_signed(self):
        pkey = os.path.join(self.net.data_root, "YaltoVPN", "pkey.key")
        self.assertTrue(os.path.exists(pkey), "the service made no node key")
        self.net.stop_node()
        self.net.start_node(["--node-pkey", pkey, "--receipt-every", "300"])
        self.net.node_command("stream-fault bad-receipt:max")
        self.connect()
        self.wait_logged("Receipt not signed, dropped", 0)
        time.sleep(1)
        self.assertNotIn("receipt verified", self.node_errors())
        self.assertNotIn("receipt refused", self.node_errors(), "a signed receipt came back")
        # Honest receipts, counting what was carried both ways, are still signed.
        self.net.node_command("clear-faults")
        self.ping(3)
        self.assert_traffic_through_tunnel()
        deadline = time.monotonic() + waits.hang_bound()
        while "receipt verified" not in self.node_errors():
            self.assertLess(time.monotonic(), deadline, "no honest receipt signed")
            time.sleep(0.2)
        self.assertNotIn("receipt refused", self.node_errors())
        self.disconnect()
        self.assert_restored()

    def restart_node_with_receipts(self, *faults):
        pkey = os.path.join(self.net.data_root, "YaltoVPN", "pkey.key")
        self.assertTrue(os.path.exists(pkey), "the service made no node key")
        self.net.stop_node()
        self.net.start_node(["--node-pkey", pkey, "--receipt-every", "300"])
        for fault in faults:
            self.net.node_command("stream-fault " + fault)

    def verified(self):
        """(stream id, units) of each receipt the node verified, in order."""
        line = r"stream (\d+): receipt verified for (\d+) units"
        return [(int(m.group(1)), int(m.group(2)))
                for m in re.finditer(line, self.node_errors())]

    def wait_refused_unless(self, signed_wrongly):
        """Waits until the service refused a receipt or the node verified one it should not
        have (signed_wrongly((stream, units))); the receipts verified by then."""
        deadline = time.monotonic() + waits.hang_bound()
        while True:
            refused = "Receipt not signed, dropped" in self.net.service_log_text()
            verified = self.verified()
            if refused or any(signed_wrongly(v) for v in verified):
                return verified
            self.assertLess(time.monotonic(), deadline, "no receipt refused")
            time.sleep(0.2)

    def test_receipts_of_a_node_that_reconnects_signed_once(self):
        # Each connection's receipt claims the allowance with no traffic, and the node hangs up
        # once one is signed: the allowance is the server's and account's, not the connection's.
        self.restart_node_with_receipts("bill:4096")
        self.connect()
        deadline = time.monotonic() + waits.hang_bound()
        while not self.verified():
            self.assertLess(time.monotonic(), deadline, "the first receipt was not signed")
            time.sleep(0.2)
        self.net.node_command("drop-streams")
        verified = self.wait_refused_unless(lambda v: v[0] != 1)
        self.assertTrue(verified, self.node_errors())
        self.assertEqual({stream for stream, _ in verified}, {1}, self.node_errors())
        self.wait_logged("signed on earlier connections to this server")
        self.assertGreaterEqual(len([line for line in self.net.node_out.all
                                     if line == "request stream"]), 2)
        self.disconnect()
        self.assert_restored()

    def test_junk_from_the_node_is_no_traffic(self):
        # Packets that are IPv4 by their length but that no host would take (a wrong header
        # checksum): the receipts that count them are not signed; those before them are.
        junk = 20 * 1000
        self.restart_node_with_receipts("junk:20")
        self.connect()
        verified = self.wait_refused_unless(lambda v: v[1] >= junk)
        self.assertTrue(verified, self.node_errors())
        self.assertFalse([v for v in verified if v[1] >= junk], self.node_errors())
        self.wait_logged("bytes claimed, ")
        self.disconnect()
        self.assert_restored()

    def test_another_uid_that_hangs_up_at_once_runs_nothing(self):
        # Sending and closing before the service looks must not pass for root's connection.
        connect = json.dumps({"command": "connection", "params": connect_params()})
        stats = json.dumps({"command": "stats", "params": {"stream": True}})
        outcomes = set()
        for _ in range(10):
            outcomes.add(self.probe(65534, "fire", connect))
            outcomes.add(self.probe(65534, "fire", stats))
        self.assertLessEqual(outcomes, {"sent", "refused"})
        time.sleep(2)
        self.assertEqual(self.ch.states(), {"session": "false", "stream": "false",
                                            "tunnel": "false", "user_request_state": "Disconnect"})
        self.assertFalse([m for m in self.ch.seen if m.get("command") == "stats"],
                         "traffic statistics were switched on")
        self.assertFalse([line for line in self.net.node_out.all if line.startswith("request ")],
                         "the node was contacted")

    def test_http_post_executes_nothing(self):
        body = ('x}\n\n{"command": "connection", "params": {"action": "Connect", '
                '"address": "%s", "port": 80, "user": "%s", "password": "%s"}}\n\n'
                % (NODE, ACCOUNT[0], ACCOUNT[1]))
        request = ("POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: text/plain\r\n"
                   "Content-Length: %d\r\n\r\n%s" % (len(body), body)).encode()
        attacker = self.net.client_channel()
        with attacker:
            attacker.send_raw(request)
            self.assertTrue(attacker.wait_closed(waits.hang_bound()), "the connection stayed open")
            self.assertEqual(attacker.seen, [])
        time.sleep(2)
        self.assertEqual(self.ch.states(), {"session": "false", "stream": "false",
                                            "tunnel": "false", "user_request_state": "Disconnect"})
        self.assertFalse([line for line in self.net.node_out.all if line.startswith("request ")],
                         "the node was contacted")


class Harness(unittest.TestCase):
    """The harness and the driver on their own, before any service: the namespaces, the node's
    routes and faults, the echo service, the driver's framing."""

    def test_cutter_and_encoder(self):
        msg = cmdchannel.encode("stats", {"stream": True})
        self.assertTrue(msg.endswith(b"}\n\n"))
        self.assertEqual(msg.count(b"}\n\n"), 1)
        self.assertTrue(msg.startswith(b'{\n    "command": "stats",\n    "params": {\n'))
        cases = [
            ([msg + msg], 2),
            ([msg[:5], msg[5:40], msg[40:]], 1),
            ([msg[:-1], msg[-1:]], 1),
            ([msg + msg[:10], msg[10:]], 2),
            ([b"no terminator"], 0),
        ]
        for chunks, expected in cases:
            c = cmdchannel.Cutter()
            got = []
            for chunk in chunks:
                got += c.feed(chunk)
            self.assertEqual(len(got), expected, chunks)
            for m in got:
                self.assertEqual(m, msg[:-1])

    def test_topology_node_and_echo(self):
        try:
            net = harness.Topology(os.environ.get("XOQ_E2E_SERVICE", "/bin/false"),
                                   os.environ["XOQ_E2E_TESTNODE"])
        except harness.Skip as e:
            self.skipTest(str(e))
        with net:
            net.start_node()
            net.start_echo()
            for address in (NODE, NODE2):
                r = net.in_client([sys.executable, "-c",
                                   "import urllib.request as u;print(u.urlopen("
                                   "'http://%s/server-info/version', timeout=5).read().decode())"
                                   % address])
                self.assertEqual(r.stdout.strip(), "6.2", r.stdout)
            net.node_command("stream-fault no-keepalive")
            net.node_command("clear-faults")
            with self.assertRaises(AssertionError):
                net.node_command("stream-fault nonsense")
            sock = cmdchannel.connect_in_netns(net.client, TUNNEL_GATEWAY, ECHO_PORT, 5)
            with sock:
                sock.settimeout(5)
                self.assertEqual(sock.recv(100), b"from %s\n" % harness.CLIENT.encode())
                sock.sendall(b"abc")
                self.assertEqual(sock.recv(100), b"abc")
            client, peer = net.client, net.peer
        self.assertFalse(os.path.exists("/run/netns/" + client))
        self.assertFalse(os.path.exists("/run/netns/" + peer))
        self.assertFalse(os.path.exists("/etc/netns/" + client))


def run(module, classes):
    """The command line of a scenario file: NAME runs one of the classes' tests, --list names
    them."""
    loader = unittest.TestLoader()
    names = []
    for cls in classes:
        # A class of another file that builds on Scenario brings its own tests, not Scenario's.
        names += ["%s.%s" % (cls.__name__, n) for n in loader.getTestCaseNames(cls)
                  if n in vars(cls)]
    if sys.argv[1:] == ["--list"]:
        print("\n".join(names))
        return 0
    if len(sys.argv) != 2 or sys.argv[1] not in names:
        sys.stderr.write(module.__doc__ or __doc__)
        return 2
    suite = loader.loadTestsFromName(sys.argv[1], module)
    # CTest ends a scenario at 180 s (tests/e2e/CMakeLists.txt).
    waits.report_a_hang_after(150)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if result.skipped and result.wasSuccessful() and not result.failures:
        print("skipped: " + result.skipped[0][1])
        return harness.SKIP
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(run(sys.modules[__name__], (Scenario, Harness)))
