"""Faults of the path to the node, met by the service on its product defaults (no settings file),
each with a steady flow of small datagrams behind the tunnel and a capture of what the client's
link sends: a hop with a smaller MTU that drops larger packets without a word back, and a bulk
transfer beside the flow.

usage: scenarios_path.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_path.py --list   names the scenarios
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

from xoqrig import harness, waits  # noqa: E402
import scenarios  # noqa: E402
import scenarios_recovery  # noqa: E402
from scenarios import FAR_HOST  # noqa: E402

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


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__], (SmallPath,)))
