"""Recovery scenarios: ordinary network faults met by the service on its product defaults (no
settings file: its own keep-alive, time-outs and pauses of 1 s doubling to 30 s), each with a
steady flow of datagrams behind the tunnel and a capture of what the client's link sends.

usage: scenarios_recovery.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_recovery.py --list   names the scenarios
"""
import json
import os
import signal
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

from xoqrig import harness, waits  # noqa: E402
import scenarios  # noqa: E402
import scenarios_ipv6  # noqa: E402
from xoqrig.harness import CLIENT, NODE, NODE2, TUNNEL_CLIENT  # noqa: E402
from scenarios import FAR_HOST, FAR_PORT, is_result, is_state  # noqa: E402

# The longest pause between two attempts, and what one connect may take on a busy machine: the
# traffic is back within one pause of the fault's end.
PAUSE_CAP = 30.0
ONE_CONNECT = 15.0
RECOVERY_BOUND = PAUSE_CAP + ONE_CONNECT
# Long enough for the slowest scenario; the watchers stop by themselves after it.
WATCH_SECONDS = 175
FLOW_RATE = 200
ATTEMPT_LINE = "Handshake with upstream node..."
# The lines of the service's log that tell its steps, shown when a scenario fails.
STEP_WORDS = (ATTEMPT_LINE, "reconnect", "Reconnect", "attempt", "not available", "refused",
              "Not Alive", "Logined", "logging in", "Entered in state \"tunnel", "Socket error")


class Flow:
    """Datagrams from the client to a host behind the node that only the tunnel routes, their
    arrivals there, and every IP frame the client's link sends meanwhile."""

    def __init__(self, net):
        self.net = net
        harness.run(["ip", "-n", net.peer, "addr", "add", FAR_HOST + "/32", "dev", "lo"],
                    check=True)
        self.sink = net.start_watch(net.peer, ["sink", FAR_HOST, FAR_PORT, WATCH_SECONDS])
        self.sender = net.start_watch(net.client,
                                      ["send", FAR_HOST, FAR_PORT, FLOW_RATE, WATCH_SECONDS])
        self.wire = net.start_watch(net.client, ["capture", "v0", WATCH_SECONDS])

    def finish(self):
        """The frames the link sent and the datagrams that arrived, each with its time."""
        frames = self.net.finish_watch(self.wire)
        self.net.finish_watch(self.sender)
        return frames, self.net.finish_watch(self.sink)


# A control server of its own, apart from the nodes (a service program that knows only it).
OWN_CDB = "198.18.5.1"
# Where the client's link roams to: another network with another gateway.
ROAMED = harness.ROAMED
ROAMED_GATEWAY = harness.ROAMED_GATEWAY
# A second uplink of the client (a wifi beside the wired link), in the scenarios that add one.
WIFI_CLIENT = "198.18.2.2"
# News of the network is acted on at once: an attempt is a few round trips on the link (well
# under the 3 s asked for, on an idle machine), far less than the keep-alive (10 s interval and
# 10 s time-out) or one attempt's time-out (10 s) that each takes without it. The bound leaves a
# busy machine room and still tells the two apart.
NEWS_BOUND = 5.0 * waits.time_scale()
# A link that flaps: down and up again every FLAP_PERIOD seconds for FLAP_SECONDS; the service's
# log stays below FLAP_LINES_A_MINUTE lines a minute meanwhile: the file's share of repeats
# (200 a minute) and the lines each attempt makes anew (addresses, stream paths), 410-440 seen,
# against 1,600-2,000 without the share.
FLAP_PERIOD = 3.0
FLAP_SECONDS = 60.0
FLAP_LINES_A_MINUTE = 500


def to_a_node(frame):
    """The service's own traffic: its TCP to a node's (and control server's) port 80."""
    return (frame.get("proto") == socket.IPPROTO_TCP and
            frame.get("src") in (CLIENT, ROAMED, WIFI_CLIENT)
            and frame.get("dst") in (NODE, NODE2, OWN_CDB) and frame.get("dport") == 80)


def link_local(frame):
    return frame.get("family") == 6 and frame.get("dst", "").startswith(("ff02:", "fe80:"))


class Recovery(scenarios.Scenario):
    start_service = False
    # The nodes the control server lists; one scenario has only one.
    nodes = None
    # The environment variable naming another service program than the usual one.
    service_program = None

    def setUp(self):
        super().setUp()
        if self.service_program:
            self.net.service_exe = os.environ[self.service_program]
        if self.nodes is not None:
            self.net.stop_node()
            self.net.start_node(self.node_extra, nodes=self.nodes)
        # The product's defaults: no settings file at all.
        os.unlink(os.path.join(self.net.data_root, "YaltoVPN", "settings",
                               "YaltoVPNService.conf"))
        self.net.start_service()
        self.ch = self.channel()
        # Moments the user chose to be unprotected (after a Disconnect, before the next Connect).
        self.unprotected = []

    # --- steps ----------------------------------------------------------------------------
    def connect_with_flow(self, address=NODE):
        self.ch.send("get servers list")
        self.ch.expect(scenarios.is_result("get servers list", "servers"), 10, "the node list")
        self.connect(address=address)
        self.flow = Flow(self.net)
        self.addCleanup(self.finish_flow_quietly)
        self.wait_traffic(time.monotonic(), 10)

    def finish_flow_quietly(self):
        for proc in (self.flow.wire, self.flow.sender, self.flow.sink):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)

    def drop_from_node(self, address, both_ways=False):
        """What the node sends is lost on its way (its namespace's own filter)."""
        rules = [["OUTPUT", "-s", address, "-j", "DROP"]]
        if both_ways:
            rules.append(["INPUT", "-d", address, "-j", "DROP"])
        for rule in rules:
            harness.run(["ip", "netns", "exec", self.net.peer, "iptables", "-A"] + rule,
                        check=True)
        return rules

    def stop_dropping(self, rules):
        for rule in rules:
            harness.run(["ip", "netns", "exec", self.net.peer, "iptables", "-D"] + rule,
                        check=True)

    def wait_traffic(self, since, bound):
        """Waits for a transfer through the tunnel; seconds from since to the first datagram of
        the flow that arrived after since."""
        deadline = since + bound + ONE_CONNECT
        while True:
            try:
                self.assertEqual(self.echo(2000, timeout=2), TUNNEL_CLIENT)
                break
            except (OSError, AssertionError):
                if time.monotonic() > deadline:
                    raise AssertionError("no traffic through the tunnel %.0f s after the fault "
                                         "ended:\n%s" % (time.monotonic() - since,
                                                         self.pushes_since(0)))
                time.sleep(0.2)
        return time.monotonic() - since

    def pushes_since(self, first):
        """The state pushes and errors the window got from message number first on."""
        lines = []
        for m in self.ch.seen[first:]:
            r = m.get("result")
            if m.get("command") == "get states" and isinstance(r, dict):
                lines.append("state %s %s" % (r.get("state_name"), r.get("state")))
            elif isinstance(r, dict) and "error" in r:
                lines.append("%s error %s" % (m.get("command"), json.dumps(r["error"])))
        return "\n".join(lines[-30:])

    def report_on_failure(self):
        super().report_on_failure()
        result = self._outcome.result
        if any(t is self for t, _ in result.failures + result.errors):
            steps = [line for line in self.net.service_log_file_lines()
                     if any(w in line for w in STEP_WORDS)]
            sys.stderr.write("---- the service's steps ----\n%s\n" % "\n".join(steps[-60:]))

    def attempts(self):
        # The program's output: its log file is written in blocks.
        return self.net.service_output(1000000).count(ATTEMPT_LINE)

    def restart_node_while_connected(self, kind):
        """The node restarts and forgets the login: the service logs in again, at a control
        server and never at an empty address, and the traffic comes back. Returns when the node
        went."""
        self.connect_with_flow()
        seen_from = self.ch.taken = len(self.ch.seen)
        went = time.monotonic()
        self.net.stop_node()
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       30, "the stream leaving true")
        time.sleep(10)
        self.net.start_node(self.node_extra)
        fault_end = time.monotonic()
        self.wait_traffic(fault_end, RECOVERY_BOUND)
        self.assertIn("logging in again", self.net.service_log_text())
        self.assertNotIn("Bad URL", self.net.service_log_text())
        self.finish_and_check(kind, fault_end, seen_from)
        return went

    def finish_and_check(self, kind, fault_end, seen_from, bound=RECOVERY_BOUND, earlier=(),
                         undo=None):
        """Ends the flow; asserts nothing left in clear while the user asked to be connected and
        that the datagrams came back within the bound, after the fault and after each earlier
        (kind, end) of the same scenario; reports both with the pushes. undo, when given, takes
        back what the scenario changed once the flow has ended."""
        frames, arrivals = self.flow.finish()
        self.flow_frames = frames
        if undo is not None:
            undo(frames, arrivals)

        def allowed(t):
            return any(a <= t <= b for a, b in self.unprotected)
        stray = [f for f in frames
                 if not to_a_node(f) and not link_local(f) and not allowed(f.get("t", 0))]
        self.assertTrue(frames, "the capture saw nothing at all")
        self.assertEqual(stray[:10], [], "%s: %d frames left the link outside the stream"
                         % (kind, len(stray)))
        self.assertTrue(arrivals, "nothing came through the tunnel")
        self.assertEqual({a[2] for a in arrivals if not allowed(a[0])}, {TUNNEL_CLIENT},
                         "datagrams reached the far host in clear")
        for earlier_kind, earlier_end in earlier:
            back = [a[0] for a in arrivals if a[0] >= earlier_end and a[2] == TUNNEL_CLIENT]
            sys.stderr.write("%s: first datagram %.1f s after the fault ended\n"
                             % (earlier_kind, back[0] - earlier_end))
            self.assertLess(back[0] - earlier_end, bound, earlier_kind + ": traffic back too late")
        after = [a[0] for a in arrivals if a[0] >= fault_end and a[2] == TUNNEL_CLIENT]
        self.assertTrue(after, kind + ": no datagram after the fault's end")
        took = after[0] - fault_end
        self.ch.pump(0.3)
        sys.stderr.write("%s: first datagram %.1f s after the fault ended; %d frames in clear; "
                         "pushes:\n%s\n" % (kind, took, len(stray), self.pushes_since(seen_from)))
        self.assertLess(took, bound, kind + ": traffic back too late")
        self.assertEqual(self.ch.states()["user_request_state"], "Connect")
        self.disconnect()
        self.assert_restored()


# The shared scenarios run from their own file, on their short settings.
for _name in [n for n in dir(scenarios.Scenario) if n.startswith("test_")]:
    setattr(Recovery, _name, None)


class FaultRecovery(Recovery):
    def test_node_packets_dropped_for_20s(self):
        """Keep-alive loss: the stream to the node is dead while its socket stays open."""
        self.connect_with_flow()
        seen_from = len(self.ch.seen)
        self.ch.taken = seen_from
        rules = self.drop_from_node(NODE)
        started = time.monotonic()
        # The keep-alive needs up to its interval and its time-out to notice.
        self.ch.expect(is_state("tunnel", "true_to_false"), 40, "the tunnel parked")
        time.sleep(max(0.0, started + 20 - time.monotonic()))
        self.stop_dropping(rules)
        fault_end = time.monotonic()
        self.wait_traffic(fault_end, RECOVERY_BOUND)
        self.finish_and_check("node's packets dropped", fault_end, seen_from)

    def test_link_down_10s_then_back_with_its_route(self):
        self.connect_with_flow()
        seen_from = len(self.ch.seen)
        self.ch.taken = seen_from
        self.net.in_client(["ip", "link", "set", "v0", "down"], check=True)
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       30, "the stream leaving true")
        time.sleep(10)
        self.net.in_client(["ip", "link", "set", "v0", "up"], check=True)
        self.net.in_client(["ip", "route", "replace", "default", "via", NODE], check=True)
        fault_end = time.monotonic()
        self.wait_traffic(fault_end, RECOVERY_BOUND)
        self.finish_and_check("link down 10 s", fault_end, seen_from)

    def test_node_restarted_forgets_the_login(self):
        self.restart_node_while_connected("node restarted")

    def test_first_node_blackholed_then_user_switches_to_the_second(self):
        # The first node is the one without the control server, which stays reachable.
        self.connect_with_flow(NODE2)
        seen_from = len(self.ch.seen)
        self.ch.taken = seen_from
        self.drop_from_node(NODE2, both_ways=True)
        time.sleep(25)
        self.ch.taken = len(self.ch.seen)
        left = time.monotonic()
        self.ch.send("connection", {"action": "Disconnect"})
        self.wait_all_false(self.ch, timeout=30)
        self.ch.send("connection", scenarios.connect_params(NODE))
        asked = time.monotonic()
        # A new Connect from Disconnect has no tunnel to hold the traffic until its own is up.
        self.ch.expect(is_state("tunnel", "true"), ONE_CONNECT, "the tunnel to the second node")
        self.unprotected.append((left, time.monotonic()))
        # The new Connect is a new start: a fresh stream at once, no pause of the old one.
        self.wait_traffic(asked, ONE_CONNECT)
        self.finish_and_check("Connect to the second node", asked, seen_from)


# A host of the peer's link outside the client's prefix, and one of a network behind the peer:
# only routes the LAN installs would take IPv6 to them out on the link.
ONLINK6 = "2001:db8:5::1"
ROUTED6 = "2001:db8:100::5"


class LanRoutes(Recovery):
    """Routes that the LAN installs beside the tunnel's, more specific than its halves: a DHCP
    server's classless static routes through the LAN's router, a router advertisement that puts
    2000::/3 on the link, a network routed through the router's link-local address."""

    def setUp(self):
        super().setUp()
        self.peer_link_local = self.net.enable_ipv6()
        harness.run(["ip", "-n", self.net.peer, "addr", "add", ONLINK6 + "/64", "dev", "v1",
                     "nodad"], check=True)

    def quarters(self):
        """A DHCP server's classless static routes: the address space in four through the
        router."""
        return [["-4", "route", "add", "%d.0.0.0/2" % quarter, "via", NODE]
                for quarter in (0, 64, 128, 192)]

    def routes6(self):
        """A router advertisement's 2000::/3 on the link; a network behind the router's
        link-local address."""
        return [["-6", "route", "add", "2000::/3", "dev", "v0"],
                ["-6", "route", "add", "2001:db8:100::/48", "via", self.peer_link_local,
                 "dev", "v0"]]

    def install(self, routes, verb="add"):
        for route in routes:
            route = list(route)
            route[route.index("add")] = verb
            self.net.in_client(["ip"] + route, check=(verb == "add"))

    def send6(self):
        """A few datagrams to each IPv6 host; the errors the client's kernel gave."""
        errors = set()
        for _ in range(5):
            for address in (ONLINK6, ROUTED6):
                sock = scenarios_ipv6.socket_in_netns(self.net.client, socket.AF_INET6,
                                                      socket.SOCK_DGRAM)
                with sock:
                    try:
                        sock.sendto(FAR_HOST.encode(), (address, FAR_PORT))
                    except OSError as e:
                        errors.add(e.errno)
            time.sleep(0.1)
        return errors

    def longest_gap(self, arrivals, start, end):
        times = [a[0] for a in arrivals if start <= a[0] <= end]
        return max((b - a for a, b in zip(times, times[1:])), default=end - start)

    def run_with_lan_routes(self, before, during):
        """before: routes the LAN installed before the Connect; during: those it installs while
        connected."""
        self.install(before)
        self.connect_with_flow()
        seen_from = len(self.ch.seen)
        self.install(during)
        start = time.monotonic()
        errors = self.send6()
        # The flow goes on under the LAN's routes; only the tunnel may carry it.
        self.assertEqual(self.echo(20000, timeout=10), TUNNEL_CLIENT)
        time.sleep(max(0.0, start + 3 - time.monotonic()))
        end = time.monotonic()

        def undo(_, arrivals):
            self.install(before + during, "del")
            sys.stderr.write("LAN routes: IPv6 errors %s; longest gap of the flow %.2f s\n"
                             % (sorted(errors), self.longest_gap(arrivals, start, end)))
        self.finish_and_check("LAN routes", start, seen_from, undo=undo)

    def test_lan_routes_gained_while_connected(self):
        self.run_with_lan_routes([], self.quarters() + self.routes6())

    def test_lan_routes_there_before_the_connect(self):
        # The four quarters before the Connect cover the tunnel's gateway, and the service
        # refuses such a network before anything is changed; they come while connected here.
        self.run_with_lan_routes(self.routes6(), self.quarters())


class NetworkNews(Recovery):
    """What the network monitor sees is acted on at once: a loss takes the stream down before any
    keep-alive could tell, and the network's return (or a new one) starts a fresh attempt."""

    def expect_traffic_soon(self, fault_end, kind):
        """A fresh transfer through the tunnel: an upper bound of the time the traffic took to
        come back, whatever datagrams the parked tunnel held meanwhile."""
        took = self.wait_traffic(fault_end, NEWS_BOUND)
        sys.stderr.write("%s: a transfer through the tunnel %.1f s after the fault ended\n"
                         % (kind, took))

    def expect_stream_down_at_once(self, since, kind):
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       ONE_CONNECT + PAUSE_CAP, "the stream leaving true")
        took = time.monotonic() - since
        sys.stderr.write("%s: the stream left true %.1f s after the fault\n" % (kind, took))
        self.assertLess(took, NEWS_BOUND, kind + ": the stream went down only by the keep-alive")

    def test_carrier_lost_30s_then_back_and_again(self):
        """The far end of the link goes down: the link stays up without its carrier, its routes
        stay in the table. Once back, a later loss on the same service is met the same way."""
        self.connect_with_flow()
        seen_from = self.ch.taken = len(self.ch.seen)
        ends = []
        for kind, seconds in (("carrier lost 30 s", 30), ("carrier lost again, 5 s", 5)):
            harness.run(["ip", "-n", self.net.peer, "link", "set", "v1", "down"], check=True)
            self.expect_stream_down_at_once(time.monotonic(), kind)
            time.sleep(seconds)
            harness.run(["ip", "-n", self.net.peer, "link", "set", "v1", "up"], check=True)
            fault_end = time.monotonic()
            self.expect_traffic_soon(fault_end, kind)
            self.ch.taken = len(self.ch.seen)
            ends.append((kind, fault_end))
        self.finish_and_check(kind, fault_end, seen_from, NEWS_BOUND, earlier=ends[:-1])

    def test_link_flapping_every_3s_for_a_minute_keeps_the_log_short(self):
        """The carrier comes and goes every 3 s for a minute (a loose cable, a weak radio): the
        service follows each change, but says so in a few hundred lines, not in thousands."""
        self.connect_with_flow()
        seen_from = self.ch.taken = len(self.ch.seen)
        before = len(self.net.service_log_file_lines())
        start = time.monotonic()
        while time.monotonic() - start < FLAP_SECONDS:
            for state in ("down", "up"):
                harness.run(["ip", "-n", self.net.peer, "link", "set", "v1", state], check=True)
                time.sleep(FLAP_PERIOD / 2)
        fault_end = time.monotonic()
        lines = self.net.service_log_file_lines()[before:]
        per_minute = len(lines) * 60.0 / (fault_end - start)
        sys.stderr.write("link flapping: %d log lines in %.0f s (%.0f a minute)\n"
                         % (len(lines), fault_end - start, per_minute))
        self.expect_traffic_soon(fault_end, "link flapping")
        self.finish_and_check("link flapping", fault_end, seen_from, RECOVERY_BOUND)
        self.assertLess(per_minute, FLAP_LINES_A_MINUTE, "\n".join(lines[-80:]))

    def test_link_down_60s_then_up_and_its_route_a_moment_later(self):
        """As a DHCP client brings a link back: the link first, its default route after it."""
        self.connect_with_flow()
        seen_from = self.ch.taken = len(self.ch.seen)
        self.net.in_client(["ip", "link", "set", "v0", "down"], check=True)
        self.expect_stream_down_at_once(time.monotonic(), "link down")
        time.sleep(60)
        self.net.in_client(["ip", "link", "set", "v0", "up"], check=True)
        # The node is on the link: it is reached as soon as the link is up.
        fault_end = time.monotonic()
        time.sleep(1)
        self.net.in_client(["ip", "route", "replace", "default", "via", NODE], check=True)
        self.expect_traffic_soon(fault_end, "link down 60 s")
        self.finish_and_check("link down 60 s", fault_end, seen_from, NEWS_BOUND)

    def test_roam_to_another_network_and_gateway(self):
        """The link moves to another /24 behind another gateway, as a roam between two access
        points of different networks; the connections made before it lead nowhere."""
        self.roam([])

    def test_roam_as_a_dhcp_client_installs_it(self):
        """The same roam with the default route named on its link, as DHCP clients put it: the
        kernel checks its gateway through the policy rules while the tunnel stands."""
        self.roam(["dev", "v0"])

    def roam(self, route_extra):
        self.connect_with_flow()
        seen_from = self.ch.taken = len(self.ch.seen)
        roamed = time.monotonic()
        self.net.roam(route_extra)
        fault_end = time.monotonic()
        self.expect_stream_down_at_once(roamed, "roam")
        self.expect_traffic_soon(fault_end, "roam")
        out = self.net.in_client(["ss", "-tn", "state", "established"]).stdout
        self.assertNotIn(CLIENT + ":", out, "a connection from before the roam is still used")
        # What the table holds without the service: the network the link roamed to.
        self.before_routes = ["198.18.1.0/24 dev v0 proto kernel scope link src " + ROAMED,
                              "default via %s dev v0" % ROAMED_GATEWAY]
        self.finish_and_check("roam", fault_end, seen_from, NEWS_BOUND)


class OwnControlServer(Recovery):
    """The control server on an address of its own: the node's host route does not cover it."""

    service_program = "XOQ_E2E_SERVICE_OWN_CDB"

    def setUp(self):
        super().setUp()
        harness.run(["ip", "-n", self.net.peer, "addr", "add", OWN_CDB + "/32", "dev", "lo"],
                    check=True)

    def test_node_restarted_while_the_control_server_is_apart(self):
        fault = self.restart_node_while_connected("node restarted, control server apart")
        to_cdb = [f for f in self.flow_frames if f.get("dst") == OWN_CDB and f["t"] > fault]
        self.assertTrue(to_cdb, "the renewal did not reach the control server outside the tunnel")


class OnlyNodeAway(Recovery):
    nodes = [harness.Topology.node_record(NODE, "Germany.Frankfurt", "GERMANY")]

    def test_only_node_away_40s(self):
        """Beyond the counted attempts the pauses go on at the cap, and the user's Connect in
        one of them tries at once."""
        self.connect_with_flow()
        seen_from = len(self.ch.seen)
        self.net.stop_node()
        away = time.monotonic()
        # Attempts after pauses of 1, 2, 4, 8 and 16 s: the counted ones are spent by 31 s.
        while self.attempts() < 6 and time.monotonic() < away + 38:
            time.sleep(0.5)
        self.assertGreaterEqual(self.attempts(), 6, "the node was not tried again while away")
        before = self.attempts()
        self.ch.send("connection", scenarios.connect_params(NODE))
        asked = time.monotonic()
        while self.attempts() == before and time.monotonic() < asked + 10:
            time.sleep(0.2)
        tried_after = time.monotonic() - asked
        sys.stderr.write("the user's Connect while away: an attempt %.1f s later\n"
                         % tried_after)
        self.assertGreater(self.attempts(), before, "the user's Connect started no attempt")
        self.assertLess(tried_after, 5, "the user's Connect waited for the pause")
        time.sleep(max(0.0, away + 40 - time.monotonic()))
        self.net.start_node(self.node_extra)
        fault_end = time.monotonic()
        self.wait_traffic(fault_end, RECOVERY_BOUND)
        self.finish_and_check("only node away 40 s", fault_end, seen_from)


class ServiceRestart(Recovery):
    def test_how_the_service_ended_decides_whether_it_connects_again(self):
        """Only the user's Disconnect ends the user's Connect: after a kill or a stop (a restart,
        an upgrade, a shutdown) while it stood, the next start connects by itself."""
        cases = [
            # (how it ends, connects again by itself)
            ("SIGKILL while connected", signal.SIGKILL, False, True),
            ("SIGTERM while connected", signal.SIGTERM, False, True),
            ("SIGINT while connected", signal.SIGINT, False, True),
            ("SIGTERM after the user's Disconnect", signal.SIGTERM, True, False),
            ("SIGKILL after the user's Disconnect", signal.SIGKILL, True, False),
        ]
        for kind, sig, disconnect_first, again in cases:
            with self.subTest(kind):
                self.connect()
                if disconnect_first:
                    self.disconnect()
                self.net.stop_service(sig)
                self.ch.close()
                self.net.start_service()
                started = time.monotonic()
                self.ch = self.channel()
                if again:
                    self.expect_connected_by_itself(RECOVERY_BOUND)
                    sys.stderr.write("%s: connected again %.1f s after the start\n"
                                     % (kind, time.monotonic() - started))
                    self.assertEqual(self.echo(20000), TUNNEL_CLIENT)
                    self.assertEqual(self.ch.states()["user_request_state"], "Connect")
                    self.disconnect()
                else:
                    self.ch.pump(5)
                    self.assertEqual(self.ch.states(),
                                     {"session": "false", "stream": "false", "tunnel": "false",
                                      "user_request_state": "Disconnect"})
                self.assert_restored()

    def test_killed_after_a_server_change_comes_back_on_the_new_server(self):
        """The server the user changed to while connected is the one a start after a crash
        connects to, not the one of the first Connect."""
        self.ch.send("get servers list")
        self.ch.expect(scenarios.is_result("get servers list", "servers"), ONE_CONNECT,
                       "the node list")
        self.connect()
        self.ch.taken = len(self.ch.seen)
        self.ch.send("send server data", {"address": NODE2, "port": 80})
        self.ch.expect(is_state("server_change_state", "ServerChanged"), ONE_CONNECT,
                       "ServerChanged")
        self.ch.expect(is_state("tunnel", "true"), ONE_CONNECT, "the tunnel up on the new server")
        self.net.stop_service(signal.SIGKILL)
        self.ch.close()
        self.net.start_service()
        self.ch = self.channel()
        self.expect_connected_by_itself(RECOVERY_BOUND)
        hosts = [r.split()[0] for r in self.net.routes()]
        self.assertIn(NODE2, hosts, "no host route to the new server: %r" % self.net.routes())
        # The first node's address keeps a host route of its own: the control server answers
        # there. The stream itself must run to the new server.
        streams = self.net.in_client(["ss", "-tn", "state", "established", "dst", NODE2]).stdout
        self.assertIn(NODE2 + ":", streams, "no stream to the new server")
        self.assertIn("dev v0", self.net.route_get(NODE2))
        self.assertEqual(self.echo(2000), TUNNEL_CLIENT)
        self.disconnect()
        self.assert_restored()

    def restart_with_flow(self, sig, kind):
        """The service ends by sig while connected and starts again, with no command of ours:
        nothing leaves in clear in between, from the signal until the tunnel is back."""
        self.connect_with_flow()
        seen_from = len(self.ch.seen)
        ended = time.monotonic()
        self.net.stop_service(sig)
        self.ch.close()
        self.net.start_service()
        restarted = time.monotonic()
        self.ch = self.channel()
        self.expect_connected_by_itself(RECOVERY_BOUND)
        self.wait_traffic(restarted, ONE_CONNECT)
        sys.stderr.write("%s: %.1f s from the signal to the new start\n"
                         % (kind, restarted - ended))
        # A window meeting the service asks for the list; the service names the node it resumed
        # on as the list has it, not a record without a name.
        self.ch.taken = len(self.ch.seen)
        self.ch.send("get servers list")
        listed = self.ch.expect(is_result("get servers list", "servers"), waits.hang_bound(),
                                "the node list")
        info = self.ch.expect(is_result("send server data", "address"), waits.hang_bound(),
                              "the server's data")["result"]
        node = [s for s in listed["result"]["servers"] if s["Address"] == info["address"]]
        self.assertEqual(len(node), 1, "no node of the list at %r" % info)
        self.assertEqual((info["name"], info["port"]), (node[0]["Name"], node[0]["Port"]))
        self.finish_and_check(kind, restarted, seen_from)

    def test_killed_while_connected_traffic_flows_again_without_a_command(self):
        self.restart_with_flow(signal.SIGKILL, "service killed and started again")

    def test_restarted_while_connected_traffic_flows_again_without_a_command(self):
        # A restart of the unit, as a package upgrade or `systemctl restart` does it.
        self.restart_with_flow(signal.SIGTERM, "service stopped and started again")


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__],
                           (FaultRecovery, LanRoutes, NetworkNews, OwnControlServer,
                            OnlyNodeAway, ServiceRestart)))
