"""Faults of the path to the node, met by the service on its product defaults (no settings file),
each with a steady flow of small datagrams behind the tunnel and a capture of what the client's
link sends: a hop with a smaller MTU that drops larger packets without a word back, and a bulk
transfer beside the flow; two uplinks, the preferred one losing its far end; a node that resets
every new connection, or takes them and answers nothing, for a while; a path that loses all one
way, which must not leave the tunnel shown connected while it carries nothing.

usage: scenarios_path.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_path.py --list   names the scenarios
"""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

from xoqrig import harness, waits  # noqa: E402
import scenarios  # noqa: E402
import scenarios_recovery  # noqa: E402
from scenarios import FAR_HOST, is_state, log_stamp  # noqa: E402
from scenarios_recovery import NEWS_BOUND, WIFI_CLIENT, link_local, to_a_node  # noqa: E402
from xoqrig.harness import NODE, NODE2  # noqa: E402

BULK_PORT = 9998
# The small flow's longest silence while the path is at fault: a stalled stream is silent for
# the whole fault, a working one for no more than a moment of a busy machine.
FLOW_GAP_BOUND = 5.0 * waits.time_scale()
FAULT_SECONDS = 30
# Each part of the fault this long brings some of the bulk transfer.
BULK_WINDOW = 10.0


class Bulk:
    """A TCP transfer from the client to the far host, as fast as the tunnel takes it."""

    def __init__(self, net):
        self.net = net
        seconds = scenarios_recovery.WATCH_SECONDS
        self.sink = net.start_watch(net.peer, ["bulk-sink", FAR_HOST, BULK_PORT, seconds])
        self.sender = net.start_watch(net.client, ["bulk-send", FAR_HOST, BULK_PORT, seconds])

    def finish(self):
        """Each read's time and size."""
        self.net.finish_watch(self.sender)
        return self.net.finish_watch(self.sink)


def longest_gap(times, start, end):
    inside = [start] + sorted(t for t in times if start <= t <= end) + [end]
    return max(b - a for a, b in zip(inside, inside[1:]))


class SmallPath(scenarios_recovery.Recovery):
    def one_packet_a_segment(self):
        """No offload on either end of the link: every packet is on the wire as the filter sees
        it, as it would be on a real hop."""
        for ns, link in ((self.net.client, "v0"), (self.net.peer, "v1")):
            harness.run(["ip", "-n", ns, "link", "set", link, "gso_max_segs", "1"], check=True)

    def drop_larger_than(self, mtu):
        """The peer's end of the link drops every packet over mtu bytes either way, silently."""
        rules = [["INPUT", "-i", "v1"], ["OUTPUT", "-o", "v1"]]
        for rule in rules:
            harness.run(["ip", "netns", "exec", self.net.peer, "iptables", "-A"] + rule +
                        ["-m", "length", "--length", "%d:65535" % (mtu + 1), "-j", "DROP"],
                        check=True)

    def carries_through(self, mtu):
        self.one_packet_a_segment()
        self.connect_with_flow()
        bulk = Bulk(self.net)
        seen_from = self.ch.taken = len(self.ch.seen)
        time.sleep(2)
        start = time.monotonic()
        self.drop_larger_than(mtu)
        time.sleep(FAULT_SECONDS)
        end = time.monotonic()
        reads = bulk.finish()
        _, arrivals = self.flow.finish()
        gap = longest_gap([a[0] for a in arrivals], start, end)
        windows = []
        at = start
        while at + BULK_WINDOW <= end + 0.01:
            windows.append(sum(r[1] for r in reads if at <= r[0] < at + BULK_WINDOW))
            at += BULK_WINDOW
        sys.stderr.write("path of %d bytes: the flow's longest gap %.1f s; bulk bytes in each "
                         "%.0f s of the fault: %s\n" % (mtu, gap, BULK_WINDOW, windows))
        self.assertLess(gap, FLOW_GAP_BOUND, "the small flow stopped on the small path")
        self.assertTrue(all(windows), "the bulk transfer stopped on the small path")
        self.finish_and_check("path of %d bytes" % mtu, start, seen_from)

    def test_path_drops_packets_over_1280_bytes(self):
        self.carries_through(1280)

    def test_reconnect_across_a_path_that_drops_packets_over_1280_bytes(self):
        """Each attempt's key exchange and answers, kilobytes each, cross the small path too."""
        self.one_packet_a_segment()
        self.connect_with_flow()
        seen_from = self.ch.taken = len(self.ch.seen)
        self.drop_larger_than(1280)
        # The node resets every connection for a moment: the stream goes, and the next one has
        # to come through the small path.
        reset = ["INPUT", "-i", "v1", "-p", "tcp", "--dport", "80", "-j", "REJECT",
                 "--reject-with", "tcp-reset"]
        peer = ["ip", "netns", "exec", self.net.peer, "iptables"]
        harness.run(peer + ["-I"] + reset, check=True)
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       waits.hang_bound(), "the stream leaving true")
        harness.run(peer + ["-D"] + reset, check=True)
        back = time.monotonic()
        took = self.wait_traffic(back, BACK_BOUND)
        sys.stderr.write("reconnect across a path of 1280 bytes: a transfer through the tunnel "
                         "%.1f s after the node took connections again\n" % took)
        self.assertLess(took, BACK_BOUND, "no reconnect across the small path")
        self.finish_and_check("reconnect across a path of 1280 bytes", back, seen_from,
                              BACK_BOUND)


# The second uplink, a wifi beside the wired link: its own network behind a gateway on the peer.
WIFI = ("v2", "v3")
WIFI_GATEWAY = "198.18.2.1"


class TwoUplinks(scenarios_recovery.Recovery):
    """A wired uplink (metric 100) and a wifi (metric 600) to the same networks; the node's
    addresses stay the peer's own when its end of the wired link goes down."""

    def add_wifi(self):
        c, p = self.net.client, self.net.peer
        for cmd in (["-n", c, "link", "add", WIFI[0], "type", "veth", "peer", "name", WIFI[1],
                     "netns", p],
                    ["-n", c, "addr", "add", WIFI_CLIENT + "/24", "dev", WIFI[0]],
                    ["-n", p, "addr", "add", WIFI_GATEWAY + "/24", "dev", WIFI[1]],
                    ["-n", p, "addr", "add", NODE + "/32", "dev", "lo"],
                    ["-n", p, "addr", "add", NODE2 + "/32", "dev", "lo"],
                    ["-n", c, "link", "set", WIFI[0], "up"],
                    ["-n", p, "link", "set", WIFI[1], "up"],
                    ["-n", c, "route", "replace", "default", "via", NODE, "dev", "v0", "metric",
                     "100"],
                    ["-n", c, "route", "del", "default", "via", NODE, "dev", "v0", "metric", "0"],
                    ["-n", c, "route", "add", "default", "via", WIFI_GATEWAY, "dev", WIFI[0],
                     "metric", "600"]):
            harness.run(["ip"] + cmd, check=True)
        # What the table holds without the service is this network's.
        self.before_routes = self.net.routes()
        self.before_links = self.net.links()

    def wired_end(self, state):
        harness.run(["ip", "-n", self.net.peer, "link", "set", "v1", state], check=True)

    @staticmethod
    def stray_on_wifi(frames):
        """What the wifi sent besides the service's own TCP to a node's port 80, from either
        link's address (a connection outlives the move of its route to the other link)."""
        return [f for f in frames if not link_local(f) and not to_a_node(f)]

    def test_wired_far_end_down_the_wifi_carries(self):
        self.add_wifi()
        self.connect_with_flow()
        wifi = self.net.start_watch(self.net.client, ["capture", WIFI[0],
                                                      scenarios_recovery.WATCH_SECONDS])
        seen_from = self.ch.taken = len(self.ch.seen)
        time.sleep(1)
        self.wired_end("down")
        fault = time.monotonic()
        took = self.wait_traffic(fault, NEWS_BOUND)
        sys.stderr.write("wired far end down: a transfer through the tunnel %.1f s after; "
                         "the node by %s\n" % (took, self.net.route_get(NODE).strip()))
        self.assertIn("dev " + WIFI[0], self.net.route_get(NODE))
        time.sleep(3)
        frames = self.net.finish_watch(wifi)
        self.assertTrue(frames, "nothing went out on the wifi")
        self.assertEqual(self.stray_on_wifi(frames)[:10], [], "frames left the wifi in clear")
        self.wired_end("up")
        self.finish_and_check("wired far end down", fault, seen_from, NEWS_BOUND)


# What a node back from a fault takes to carry again: an attempt is a few round trips and the
# longest pause between two attempts 2 s (3 s asked for); the bound leaves a busy machine room
# and still tells them from the 30 s pause of old.
BACK_BOUND = 5.0 * waits.time_scale()
# The service's log lines a minute while the node fails: an attempt every pause, never a loop.
LOG_LINES_A_MINUTE = 600
# The service's word that it waits between two attempts.
PAUSE_LINE = "Next reconnect in "


class FailingNode(scenarios_recovery.Recovery):
    def stream_down(self):
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       waits.hang_bound(45), "the stream leaving true")

    def log_lines_a_minute(self, start, end):
        """The service's log lines stamped within the fault, a minute's worth."""
        def wall(t):
            return int(time.time() - (time.monotonic() - t))
        first, last = wall(start), wall(end)
        lines = [line for line in self.net.service_log_file_lines() if line.startswith("[")]
        count = sum(1 for line in lines if first <= log_stamp(line) <= last)
        return count * 60.0 / max(1, last - first)

    def pauses_begun(self):
        return self.net.service_output(1000000).count(PAUSE_LINE)

    def fault_for(self, seconds, begin, end, kind):
        """The fault for at least seconds, until the service next begins to wait between two
        attempts: the node then answers again at the worst moment, a whole pause ahead."""
        self.connect_with_flow()
        seen_from = self.ch.taken = len(self.ch.seen)
        start = time.monotonic()
        begin()
        self.stream_down()
        time.sleep(max(0.0, start + seconds - time.monotonic()))
        pauses = self.pauses_begun()
        deadline = time.monotonic() + waits.hang_bound(60)
        while self.pauses_begun() == pauses and time.monotonic() < deadline:
            time.sleep(0.05)
        end()
        fault_end = time.monotonic()
        took = self.wait_traffic(fault_end, BACK_BOUND)
        rate = self.log_lines_a_minute(start, fault_end)
        sys.stderr.write("%s: a transfer through the tunnel %.1f s after the fault; %.0f log "
                         "lines a minute during it\n" % (kind, took, rate))
        # The flow's first datagram may be one the hung node held from before: the fresh
        # transfer is what tells.
        self.assertLess(took, BACK_BOUND, kind + ": traffic back too late")
        self.assertLess(rate, LOG_LINES_A_MINUTE, kind + ": the log runs away")
        self.finish_and_check(kind, fault_end, seen_from, BACK_BOUND)

    def test_node_resets_every_new_connection_for_30s(self):
        rule = ["INPUT", "-i", "v1", "-p", "tcp", "--dport", "80", "-j", "REJECT",
                "--reject-with", "tcp-reset"]

        def iptables(verb):
            harness.run(["ip", "netns", "exec", self.net.peer, "iptables", verb] + rule,
                        check=True)
        self.fault_for(30, lambda: iptables("-A"), lambda: iptables("-D"),
                       "node resets every connection 30 s")

    def test_node_takes_connections_and_answers_nothing_for_60s(self):
        """The node's program hangs: its kernel still takes the connections and their bytes."""
        node = self.net.node.pid

        def resume():
            os.kill(node, signal.SIGCONT)
        self.addCleanup(resume)
        self.fault_for(60, lambda: os.kill(node, signal.SIGSTOP), resume,
                       "node answers nothing 60 s")


# How long the tunnel may still show connected once its stream carries nothing: the stream's own
# watch (4 s without an acknowledgement while bytes wait, looked at twice a second) with room
# for a busy machine. The keep-alive alone takes 10 to 20 s.
HONEST_BOUND = 8.0 * waits.time_scale()
BLACKHOLE_SECONDS = 20


class OneWayBlackhole(scenarios_recovery.Recovery):
    def blackhole(self, rule, kind):
        self.connect_with_flow()
        seen_from = self.ch.taken = len(self.ch.seen)

        def iptables(verb):
            harness.run(["ip", "netns", "exec", self.net.peer, "iptables", verb] + rule +
                        ["-j", "DROP"], check=True)
        start = time.monotonic()
        iptables("-A")
        self.ch.expect(is_state("tunnel", "true_to_false"), waits.hang_bound(45),
                       "the tunnel parked")
        shown = time.monotonic() - start
        time.sleep(max(0.0, start + BLACKHOLE_SECONDS - time.monotonic()))
        iptables("-D")
        fault_end = time.monotonic()
        took = self.wait_traffic(fault_end, scenarios_recovery.RECOVERY_BOUND)
        sys.stderr.write("%s: connected shown %.1f s into the fault; a transfer through the "
                         "tunnel %.1f s after it\n" % (kind, shown, took))
        self.assertLess(shown, HONEST_BOUND, kind + ": shown connected while carrying nothing")
        self.finish_and_check(kind, fault_end, seen_from)

    def test_all_towards_the_node_lost_for_20s(self):
        self.blackhole(["INPUT", "-i", "v1"], "towards the node lost 20 s")

    def test_all_from_the_node_lost_for_20s(self):
        self.blackhole(["OUTPUT", "-o", "v1"], "from the node lost 20 s")


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__],
                           (SmallPath, TwoUplinks, FailingNode, OneWayBlackhole)))
