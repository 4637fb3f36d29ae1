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


def to_a_node(frame):
    """The service's own traffic: its TCP to a node's (and control server's) port 80."""
    return (frame.get("proto") == socket.IPPROTO_TCP and frame.get("src") == CLIENT
            and frame.get("dst") in (NODE, NODE2) and frame.get("dport") == 80)


def link_local(frame):
    return frame.get("family") == 6 and frame.get("dst", "").startswith(("ff02:", "fe80:"))


class Recovery(scenarios.Scenario):
    start_service = False
    # The nodes the control server lists; one scenario has only one.
    nodes = None

    def setUp(self):
        super().setUp()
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

    def finish_and_check(self, kind, fault_end, seen_from):
        """Ends the flow; asserts nothing left in clear while the user asked to be connected and
        that the datagrams came back within the bound; reports both with the pushes."""
        frames, arrivals = self.flow.finish()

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
        after = [a[0] for a in arrivals if a[0] >= fault_end and a[2] == TUNNEL_CLIENT]
        self.assertTrue(after, kind + ": no datagram after the fault's end")
        took = after[0] - fault_end
        self.ch.pump(0.3)
        sys.stderr.write("%s: first datagram %.1f s after the fault ended; %d frames in clear; "
                         "pushes:\n%s\n" % (kind, took, len(stray), self.pushes_since(seen_from)))
        self.assertLess(took, RECOVERY_BOUND, kind + ": traffic back too late")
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
        self.connect_with_flow()
        seen_from = len(self.ch.seen)
        self.ch.taken = seen_from
        self.net.stop_node()
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       30, "the stream leaving true")
        time.sleep(10)
        self.net.start_node(self.node_extra)
        fault_end = time.monotonic()
        self.wait_traffic(fault_end, RECOVERY_BOUND)
        self.assertIn("logging in again", self.net.service_log_text())
        self.finish_and_check("node restarted", fault_end, seen_from)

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
        """Only an exit the service did not choose, while the user's request was Connect, makes
        the next start connect by itself."""
        cases = [
            # (how it ends, connects again by itself)
            ("SIGKILL while connected", signal.SIGKILL, False, True),
            ("SIGTERM while connected", signal.SIGTERM, False, False),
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

    def test_killed_while_connected_traffic_flows_again_without_a_command(self):
        self.connect_with_flow()
        seen_from = len(self.ch.seen)
        killed = time.monotonic()
        self.net.stop_service(signal.SIGKILL)
        self.ch.close()
        self.net.start_service()
        restarted = time.monotonic()
        self.ch = self.channel()
        self.expect_connected_by_itself(RECOVERY_BOUND)
        # From the kill until the tunnel is up again nothing holds the traffic back.
        self.unprotected.append((killed, time.monotonic()))
        self.wait_traffic(restarted, ONE_CONNECT)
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
        self.finish_and_check("service killed and started again", restarted, seen_from)


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__],
                           (FaultRecovery, OnlyNodeAway, ServiceRestart)))
