"""Faults of the path to the node, met by the service on its product defaults (no settings file),
each with a steady flow of small datagrams behind the tunnel and a capture of what the client's
link sends: a hop with a smaller MTU that drops larger packets without a word back, and a bulk
transfer beside the flow; two uplinks, the preferred one losing its far end.

usage: scenarios_path.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_path.py --list   names the scenarios
"""
import os
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

from xoqrig import harness, waits  # noqa: E402
import scenarios  # noqa: E402
import scenarios_recovery  # noqa: E402
from scenarios import FAR_HOST  # noqa: E402
from scenarios_recovery import NEWS_BOUND, link_local  # noqa: E402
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


# The second uplink, a wifi beside the wired link: its own network behind a gateway on the peer.
WIFI = ("v2", "v3")
WIFI_CLIENT = "198.18.2.2"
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
        """What the wifi sent besides the service's own TCP to a node's port 80 (the last of
        a connection made on the wired link among it)."""
        return [f for f in frames if not link_local(f) and not (
            f.get("src") in (WIFI_CLIENT, harness.CLIENT) and
            f.get("proto") == socket.IPPROTO_TCP and
            f.get("dst") in (NODE, NODE2) and f.get("dport") == 80)]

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


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__], (SmallPath, TwoUplinks)))
