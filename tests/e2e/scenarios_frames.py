"""End-to-end scenarios of frames spoiled on the path: the service on its product defaults (no
settings file: the keep-alive, time-outs and pauses it ships with), a flow of datagrams from the
far side to the client through the tunnel, and the test node flipping one bit of a frame, or a
relay on the path that knows no key changing the node's frames (pylib/xoqrig/frame_relay.py).

usage: scenarios_frames.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_frames.py --list   names the scenarios
"""
import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

import scenarios  # noqa: E402
from xoqrig import harness, waits  # noqa: E402
from xoqrig.harness import NODE, NODE2, TUNNEL_CLIENT, TUNNEL_GATEWAY  # noqa: E402

FLOW_PORT = 9997
FLOW_RATE = 200
# The relay listens on the peer's second address and passes everything on to the node.
RELAY_PORT = 81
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
        2^31 ahead (never new), bit 62 2^30 ahead (too far to be new), bit 47 2^15 ahead (new,
        and every id after it looks old, so the stream delivers nothing more until it is opened
        anew)."""
        self.connect()
        sink = self.net.start_watch(self.net.client, ["sink", TUNNEL_CLIENT, FLOW_PORT, 170])
        sender = self.net.start_watch(self.net.peer,
                                      ["send", TUNNEL_CLIENT, FLOW_PORT, FLOW_RATE, 170])
        spoiled_at = {}
        for bit, reopened in ((63, False), (62, False), (47, True)):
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

    # --- a relay on the path that knows no key -----------------------------------------------
    def start_relay(self):
        here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib",
                            "xoqrig", "frame_relay.py")
        relay = subprocess.Popen(["ip", "netns", "exec", self.net.peer, "python3", here, NODE2,
                                  str(RELAY_PORT), NODE, "80"],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                 bufsize=1)
        self.net.procs.append(relay)
        relay.reader = harness.LineReader(relay.stdout)
        relay.reader.wait_for("ready", waits.hang_bound())
        return relay

    @staticmethod
    def relay_command(relay, line):
        relay.stdin.write(line + "\n")
        relay.stdin.flush()
        relay.reader.wait_for("ok " + line, waits.hang_bound())

    def connect_through_relay(self):
        params = scenarios.connect_params(NODE2)
        params["port"] = RELAY_PORT
        self.ch.send("connection", params)
        self.ch.expect(scenarios.is_state("tunnel", "true"), scenarios.CONNECT_TIMEOUT,
                       "tunnel up through the relay")

    def start_pings(self, count):
        ping = subprocess.Popen(["ip", "netns", "exec", self.net.client, "ping", "-n", "-c",
                                 str(count), "-i", "0.2", "-W", "2", TUNNEL_GATEWAY],
                                stdout=subprocess.PIPE, text=True, bufsize=1)
        self.net.procs.append(ping)
        ping.reader = harness.LineReader(ping.stdout)
        return ping

    def test_ids_changed_by_a_relay_bring_no_copies(self):
        """Bit 30 of one frame's sequence id, then bit 31 of the next, changed through the IV:
        were both taken, the guard would stand half way round, and the six frames recorded
        before them, sent again, would look new: six duplicate echo replies."""
        relay = self.start_relay()
        self.connect_through_relay()
        ping = self.start_pings(40)
        for _ in range(10):
            ping.reader.wait_for("64 bytes from", waits.hang_bound())
        broken_before = self.net.service_log_text().count("Stream broken")
        self.relay_command(relay, "flip-replay 6")
        relay.reader.wait_for("stream 1: flipped bits 62 and 63, sent 6 frames again",
                              waits.hang_bound())
        ping.wait(timeout=waits.hang_bound(60))
        ping.reader.thread.join(waits.hang_bound())
        out = "\n".join(ping.reader.all)
        self.assertNotIn("DUP!", out)
        self.assertNotIn("duplicates", out)
        received = int(re.search(r"(\d+) received", out).group(1))
        # The two changed frames are refused, and their replies with them.
        self.assertGreaterEqual(received, 38, out)
        log = self.net.service_log_text()
        # The changed frames and the copies come in one burst, logged once.
        self.assertIn("Stream packet dropped: sequence id", log)
        self.assertEqual(log.count("Stream broken"), broken_before, "the stream was reopened")
        self.assertEqual(self.ch.states().get("tunnel"), "true")
        self.disconnect()
        self.assert_restored()

    def test_streams_a_relay_breaks_reconnect_after_growing_pauses(self):
        """Bit 15 of the id of every stream's fifth frame, changed through the IV: the id is new,
        every one after it looks old, and the stream is found broken once its tunnel is up. The
        reconnects wait the pauses of failed attempts, each twice the one before."""
        relay = self.start_relay()
        self.relay_command(relay, "flip-each 47 5")
        self.connect_through_relay()
        ping = self.start_pings(600)
        for n in range(2, 5):
            relay.reader.wait_for("stream %d" % n, waits.hang_bound(60))
        ping.kill()
        log = self.net.service_log_text()
        pauses = [int(ms) for ms in re.findall(r"Next reconnect in (\d+) ms", log)]
        self.assertGreaterEqual(log.count("Stream broken"), 3, log[-3000:])
        self.assertNotIn("Next reconnect at once", log)
        self.assertGreaterEqual(len(pauses), 3, log[-3000:])
        self.assertEqual(pauses[:3], [1000, 2000, 4000])
        self.disconnect()
        self.assert_restored()


# The scenarios of the base class run from their own file.
for _name in unittest.TestLoader().getTestCaseNames(scenarios.Scenario):
    if _name not in vars(FrameFaults):
        setattr(FrameFaults, _name, None)


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__], (FrameFaults,)))
