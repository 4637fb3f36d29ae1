"""End-to-end scenarios of frames spoiled on the path: the service on its product defaults (no
settings file: the keep-alive, time-outs and pauses it ships with), a flow of datagrams from the
far side to the client through the tunnel, and the test node flipping one bit of a frame.

usage: scenarios_frames.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_frames.py --list   names the scenarios
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

import scenarios  # noqa: E402
from xoqrig.harness import TUNNEL_CLIENT, TUNNEL_GATEWAY  # noqa: E402

FLOW_PORT = 9997
FLOW_RATE = 200
# From the fault to traffic again: the stream found broken, one pause, a connect; only a hang
# takes longer.
RECOVERY_BOUND = 90


class FrameFaults(scenarios.Scenario):
    start_service = False

    def setUp(self):
        super().setUp()
        os.remove(os.path.join(self.net.data_root, "YaltoVPN", "settings",
                               "YaltoVPNService.conf"))
        self.net.start_service()
        self.ch = self.channel()

    def pings_all_answered(self, count=4):
        r = self.net.in_client(["ping", "-n", "-c", str(count), "-W", "2", "-i", "0.5",
                                TUNNEL_GATEWAY], timeout=30)
        return r.returncode == 0 and ("%d received" % count) in r.stdout

    def wait_pings_answered(self, bound):
        deadline = time.monotonic() + bound
        while not self.pings_all_answered():
            self.assertLess(time.monotonic(), deadline,
                            "pings still not all answered %d s after the spoiled frame" % bound)

    def test_a_flipped_iv_bit_of_a_downstream_frame(self):
        """The IV is the payload's first 8 bytes, and CBC decrypts the channel header's first
        block with the same bit flipped and nothing else changed: bit 63 takes the sequence id
        2^31 ahead (never new), bit 62 2^30 ahead (new, and every id after it looks old, so the
        stream delivers nothing more until it is opened anew)."""
        self.connect()
        sink = self.net.start_watch(self.net.client, ["sink", TUNNEL_CLIENT, FLOW_PORT, 170])
        sender = self.net.start_watch(self.net.peer,
                                      ["send", TUNNEL_CLIENT, FLOW_PORT, FLOW_RATE, 170])
        spoiled_at = {}
        for bit, reopened in ((63, False), (62, True)):
            with self.subTest(bit=bit):
                self.assertTrue(self.pings_all_answered(), "pings before the spoiled frame")
                self.ch.taken = len(self.ch.seen)
                broken_before = self.net.service_log_text().count("Stream broken")
                spoiled_at[bit] = time.monotonic()
                self.net.node_command("stream-fault iv-bit:%d" % bit)
                if reopened:
                    self.wait_logged("Stream broken", broken_before, 20)
                    self.assert_reconnected(self.ch)
                self.wait_pings_answered(RECOVERY_BOUND)
                spoiled_at[bit] = (spoiled_at[bit], time.monotonic())
                if not reopened:
                    self.assertEqual(self.net.service_log_text().count("Stream broken"),
                                     broken_before)
                    self.assertEqual(self.ch.states().get("tunnel"), "true")
        self.net.finish_watch(sender)
        arrivals = self.net.finish_watch(sink)
        self.assertTrue(arrivals, "nothing came through the tunnel")
        for bit, (start, end) in spoiled_at.items():
            times = [a[0] for a in arrivals if start <= a[0] <= end]
            self.assertTrue(times, "bit %d: the flow stopped for good" % bit)
            gap = max(b - a for a, b in zip([start] + times, times))
            print("longest gap in the flow, IV bit %d: %.0f ms" % (bit, gap * 1000))
        self.disconnect()
        self.assert_restored()


# The scenarios of the base class run from their own file.
for _name in unittest.TestLoader().getTestCaseNames(scenarios.Scenario):
    if _name not in vars(FrameFaults):
        setattr(FrameFaults, _name, None)


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__], (FrameFaults,)))
