"""End-to-end scenarios of the kill switch: what a hostile LAN or another local user does while the
user's request is Connect, with a capture on the client's link. A datagram of the probe carries a
readable marker, so a copy on the link is plainly one that left in clear.

usage: scenarios_killswitch.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_killswitch.py --list   names the scenarios
"""
import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

from xoqrig import cmdchannel, harness, waits  # noqa: E402
import scenarios  # noqa: E402
from xoqrig.harness import NODE, NODE2, PEER6, TUNNEL_GATEWAY  # noqa: E402

is_state = cmdchannel.Client.is_state
FAR_HOST = scenarios.FAR_HOST
PROBE_PORT = 9999
PROBES = 10
WATCH_SECONDS = 150
NOBODY = 65534
SYSTEM_PYTHON = "/usr/bin/python3"
WIRE_WATCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib",
                          "xoqrig", "wire_watch.py")


def in_clear(frames):
    """The probes' datagrams and the name lookups that left on the link."""
    return [f for f in frames if f.get("marker") or 53 in (f.get("dport"), f.get("sport"))]


class KillSwitch(scenarios.Scenario):
    def setUp(self):
        super().setUp()
        harness.run(["ip", "-n", self.net.peer, "addr", "add", FAR_HOST + "/32", "dev", "lo"],
                    check=True)
        self.wire = self.net.start_watch(self.net.client, ["capture", "v0", WATCH_SECONDS])

    def burst(self, way="plain", iface=None, address=FAR_HOST, uid=None):
        """PROBES datagrams from the client namespace, as uid when given; how many the kernel
        took."""
        argv = ["ip", "netns", "exec", self.net.client]
        if uid is not None:
            argv += ["setpriv", "--reuid", str(uid), "--regid", str(uid), "--clear-groups"]
        # The system's interpreter: another user may not reach one in root's home.
        argv += [SYSTEM_PYTHON if uid is not None else sys.executable, WIRE_WATCH, "burst",
                 address, str(PROBE_PORT), str(PROBES), way]
        if iface:
            argv.append(iface)
        r = harness.run(argv, timeout=60)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        return r.stdout

    def lookups(self, count=3):
        """Name lookups through the client's resolv.conf, whatever it lists now."""
        for _ in range(count):
            harness.run(["ip", "netns", "exec", self.net.client, "getent", "ahostsv4",
                         "probe.example"], timeout=60)

    def assert_nothing_in_clear(self, what):
        frames = self.net.finish_watch(self.wire)
        self.assertTrue(frames, "the capture saw nothing at all")
        leaked = in_clear(frames)
        sys.stderr.write("%s: %d frames in clear\n" % (what, len(leaked)))
        self.assertEqual(leaked[:5], [], "%s: %d frames in clear" % (what, len(leaked)))

    # --- the scenarios --------------------------------------------------------------------
    def test_bound_sockets_of_another_user(self):
        """Another local user names the LAN's link with each of the three ways a socket may."""
        self.connect()
        for way in ("bindtodevice", "pktinfo", "unicast_if"):
            self.burst(way, "v0", uid=NOBODY)
        self.assert_nothing_in_clear("bound sockets")
        self.disconnect()

    def test_a_lease_with_a_netmask_of_half_the_internet(self):
        """A DHCP renewal with netmask 128.0.0.0, then its four /2 classless routes."""
        self.connect()
        # The new mask comes as a second address, as a client that keeps the old one until the
        # new one serves: the default route stays.
        self.net.in_client(["ip", "addr", "add", "198.18.0.12/1", "dev", "v0"], check=True)
        for half in ("0.0.0.0/2", "64.0.0.0/2", "128.0.0.0/2", "192.0.0.0/2"):
            self.net.in_client(["ip", "route", "add", half, "via", NODE, "dev", "v0"],
                               check=True)
        self.burst()
        self.lookups()
        self.assert_nothing_in_clear("a /1 lease")

    def test_an_advertised_prefix_of_the_lans_choosing(self):
        """A global /64 on the link (as SLAAC takes from a router advertisement, flags L and A):
        its hosts are no LAN of the user's."""
        self.net.enable_ipv6()
        self.connect()
        self.burst(address=PEER6)
        self.assert_nothing_in_clear("a /64 of the LAN's")

    def test_a_lan_route_to_the_tunnels_gateway_then_a_reconnect(self):
        """A LAN route covers the tunnel's gateway, which is its name server; the stream then
        reconnects, and its address reply is refused (a failed attempt, tried again): no lookup
        may go to the gateway through the LAN meanwhile."""
        self.connect()
        self.net.in_client(["ip", "route", "add", TUNNEL_GATEWAY + "/32", "via", NODE, "dev", "v0"],
                           check=True)
        self.ch.taken = len(self.ch.seen)
        self.net.node_command("drop-streams")
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       15, "the stream leaving true")
        self.ch.expect(lambda m: m.get("command") == "connection"
                       and TUNNEL_GATEWAY in (m.get("result") or {}).get("error", {}).get(
                           "message", ""), scenarios.CONNECT_TIMEOUT, "the reply refused")
        self.lookups()
        self.assert_nothing_in_clear("a LAN route to the tunnel's gateway")
        self.assertEqual(self.ch.states()["user_request_state"], "Connect",
                         "the refusal ended the user's Connect")

    def test_connect_while_the_node_cannot_be_reached(self):
        """The node of the user's Connect is away: while the attempts run, nothing leaves."""
        harness.run(["ip", "-n", self.net.peer, "addr", "del", NODE2 + "/24", "dev", "v1"],
                    check=True)
        self.ch.send("connection", scenarios.connect_params(NODE2))
        # Well inside the attempts' time: the login at the control server, then the node.
        self.ch.expect(is_state("session", "true"), scenarios.CONNECT_TIMEOUT, "logged in")
        self.burst()
        self.lookups()
        self.assert_nothing_in_clear("Connect to a node away")

    def test_a_restarts_gap(self):
        """SIGTERM while connected (as an upgrade does), lookups and probes in the gap, then the
        next start takes the connection over."""
        self.connect()
        self.assertEqual(self.net.stop_service(signal.SIGTERM), 0)
        self.burst()
        self.lookups()
        self.net.start_service()
        self.ch = self.channel()
        self.expect_connected_by_itself()
        self.assert_nothing_in_clear("a restart's gap")

    def test_a_foreign_rule_ahead_of_ours(self):
        """Another program's policy rule ahead of the tunnel's, its table's default via the LAN,
        as container and VPN tools add them."""
        self.connect()
        self.net.in_client(["ip", "route", "add", "default", "via", NODE, "dev", "v0", "table",
                            "100"], check=True)
        self.ch.taken = len(self.ch.seen)
        self.net.in_client(["ip", "rule", "add", "priority", "100", "lookup", "100"], check=True)
        self.ch.expect(lambda m: m.get("command") == "connection"
                       and "priority 100" in (m.get("result") or {}).get("error", {}).get(
                           "message", ""), waits.hang_bound(),
                       "the window told the tunnel cannot carry")
        self.burst()
        self.lookups()
        self.assert_nothing_in_clear("a foreign rule ahead")

    def test_disconnect_frees_the_link(self):
        """The user's Disconnect ends the request: the table goes with it, and the probes leave
        on the link again."""
        self.connect()
        self.disconnect()
        self.assertNotEqual(harness.run(["ip", "netns", "exec", self.net.client, "nft", "list",
                                         "table", "inet", "yaltovpn"]).returncode, 0,
                            "the table outlived the user's Disconnect")
        self.burst()
        frames = self.net.finish_watch(self.wire)
        self.assertEqual(sum(1 for f in frames if f.get("marker")), PROBES,
                         "the link stayed blocked after the user's Disconnect")


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__], (KillSwitch,)))
