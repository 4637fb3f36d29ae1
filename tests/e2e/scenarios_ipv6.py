"""End-to-end scenarios of what the tunnel does to the machine's other traffic: IPv6 on the
client's link, which the tunnel does not carry, and networks of the machine's other routes that
the node's addresses fall into.

usage: scenarios_ipv6.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_ipv6.py --list   names the scenarios
"""
import errno
import os
import signal
import socket
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

from xoqrig import cmdchannel, harness  # noqa: E402
import scenarios  # noqa: E402
from xoqrig.harness import FAR6, NODE, PEER6, TUNNEL_GATEWAY  # noqa: E402

is_state = cmdchannel.Client.is_state
# Far longer than a refusal by the kernel takes; only a fall-back that waits would exceed it.
AT_ONCE = 2.0


def socket_in_netns(netns, family, kind):
    """A socket made inside a named network namespace; it keeps that namespace."""
    own = os.open("/proc/self/ns/net", os.O_RDONLY)
    target = os.open("/run/netns/" + netns, os.O_RDONLY)
    try:
        cmdchannel._setns(target)
        try:
            return socket.socket(family, kind)
        finally:
            cmdchannel._setns(own)
    finally:
        os.close(own)
        os.close(target)


def is_link_scope(address):
    """Neighbour discovery and the link's own control traffic: link-local or multicast."""
    return address.startswith("fe80:") or address.startswith("ff")


class Ipv6(scenarios.Scenario):
    """The client's link has IPv6 with a global address and a default route."""
    start_service = False

    def setUp(self):
        super().setUp()
        self.peer_link_local = self.net.enable_ipv6()
        self.before_text = self.net.routes_text()
        self.net.start_service()
        self.ch = self.channel()

    def attempt(self, kind, address=FAR6, port=9):
        """A UDP datagram or a TCP connect to address from the client; the errno, 0 when it
        went. Either way it must be answered at once."""
        sock = socket_in_netns(self.net.client, socket.AF_INET6, kind)
        with sock:
            sock.settimeout(AT_ONCE * 5)
            started = time.monotonic()
            code = sock.connect_ex((address, port))
            if code == 0 and kind == socket.SOCK_DGRAM:
                try:
                    sock.send(scenarios.FAR_HOST.encode())
                except OSError as e:
                    code = e.errno
            took = time.monotonic() - started
        if code in (errno.ENETUNREACH, errno.EHOSTUNREACH):
            self.assertLess(took, AT_ONCE, "the refusal took %.1f s" % took)
        return code

    def ping6(self, address, count=2):
        return self.net.in_client(["ping", "-6", "-n", "-c", str(count), "-W", "2", "-i", "0.2",
                                   address], timeout=30)

    def assert_ipv6_in_clear(self):
        r = self.ping6(FAR6)
        self.assertEqual(r.returncode, 0, "IPv6 to the far host: " + r.stdout + r.stderr)

    def assert_blocked(self):
        got = harness.run(["ip", "-n", self.net.client, "-6", "route", "get", FAR6])
        self.assertNotIn("dev v0", got.stdout, "a global IPv6 address leaves by the link")
        for kind in (socket.SOCK_DGRAM, socket.SOCK_STREAM):
            self.assertIn(self.attempt(kind), (errno.ENETUNREACH, errno.EHOSTUNREACH), kind)

    def assert_link_left_alone(self):
        """Link-local traffic still goes out on the link; the global prefix the link hands out
        is no network of the user's, and its hosts are not reached outside the tunnel."""
        r = self.ping6(self.peer_link_local + "%v0")
        self.assertEqual(r.returncode, 0, "link-local: " + r.stdout + r.stderr)
        self.assertNotEqual(self.ping6(PEER6).returncode, 0, "a host of the link's /64")

    def test_no_global_ipv6_leaves_while_connected(self):
        self.assert_ipv6_in_clear()
        self.connect()
        self.assert_link_left_alone()
        wire = self.net.start_watch(self.net.client, ["capture", "v0", 120])
        self.assert_blocked()
        # Through a reconnect the tunnel is parked, never taken down: the blocks stay.
        self.ch.taken = len(self.ch.seen)
        self.net.node_command("drop-streams")
        self.ch.expect(lambda m: is_state("stream")(m) and m["result"]["state"] != "true",
                       10, "the stream leaving true")
        self.assert_blocked()
        self.assert_reconnected(self.ch)
        self.assert_blocked()
        frames = self.net.finish_watch(wire)
        leaked = [f for f in frames if f.get("family") == 6 and not is_link_scope(f["dst"])]
        self.assertEqual(leaked, [], "IPv6 to global addresses on the link while connected")
        self.assertTrue(any(f.get("family") == 4 for f in frames), "the capture saw nothing")

        self.disconnect()
        self.assertEqual(self.net.routes_text(), self.before_text)
        self.assert_ipv6_in_clear()

    def test_routes_back_after_stop_and_after_a_crash(self):
        self.connect()
        self.assert_blocked()
        self.assertEqual(self.net.stop_service(), 0)
        self.assertEqual(self.net.routes_text(), self.before_text, "after an orderly stop")
        # The user's Connect outlives the stop, and IPv6 stays blocked until the next start has
        # the tunnel up again.
        self.assertIn(self.attempt(socket.SOCK_STREAM), (errno.ENETUNREACH, errno.EHOSTUNREACH))

        self.net.start_service()
        self.ch = self.channel()
        self.expect_connected_by_itself()
        self.net.stop_service(sig=signal.SIGKILL)
        # What a crash leaves keeps IPv6 blocked until the next start clears it.
        self.assertIn(self.attempt(socket.SOCK_STREAM), (errno.ENETUNREACH, errno.EHOSTUNREACH))
        # The start clears what the crash left; a service that connects again by itself (the
        # user's last request was Connect) is then told to disconnect.
        self.net.start_service()
        self.ch = self.channel()
        self.disconnect()
        self.assertEqual(self.net.routes_text(), self.before_text, "after a start past a crash")
        self.assert_ipv6_in_clear()
        self.assertEqual(self.net.stop_service(), 0)
        self.assertEqual(self.net.routes_text(), self.before_text)


# The node's pool put inside the machine's own networks, all within the test's 198.18.0.0/15;
# for a routed network of the machine's that keeps its hosts, in the LAN's private space.
POOL_ADDRESS = "198.18.77.2"
POOL_NEIGHBOUR = "198.18.77.9"
PRIVATE_POOL_ADDRESS = "10.77.0.2"
PRIVATE_POOL_NEIGHBOUR = "10.77.0.9"
REFUSED = "Not connected: "


class OwnNetworks(scenarios.Scenario):
    """Networks of the client's other routes that the node's address or gateway falls into,
    one case at a time, each undone before the next."""

    def add_lan(self, address):
        """A second link of the client holding address's network, as an office LAN or a
        container bridge has."""
        for cmd in (["link", "add", "lan0", "type", "veth", "peer", "name", "lan1"],
                    ["addr", "add", address, "dev", "lan0"],
                    ["link", "set", "lan1", "up"], ["link", "set", "lan0", "up"]):
            self.net.in_client(["ip"] + cmd, check=True)
        return "dev lan0"

    def add_route(self, destination):
        self.net.in_client(["ip", "route", "add", destination, "via", NODE], check=True)
        return "via %s dev v0" % NODE

    def undo(self, before):
        harness.run(["ip", "-n", self.net.client, "link", "del", "lan0"])
        for extra in set(self.net.routes()) - set(before):
            harness.run(["ip", "-n", self.net.client, "route", "del"] + extra.split())
        self.assertEqual(self.net.routes(), before)

    def refused_connection(self):
        """Asks to connect and waits for the refusal; where the pushes of this attempt start,
        and the refusal's words, which must say the connection was refused."""
        start = len(self.ch.seen)
        self.ch.taken = start
        self.ch.send("connection", scenarios.connect_params())
        err = self.ch.expect(lambda m: m.get("command") == "connection"
                             and "error" in (m.get("result") or {}),
                             scenarios.CONNECT_TIMEOUT, "the refusal")
        message = err["result"]["error"]["message"]
        self.assertTrue(message.startswith(REFUSED), message)
        return start, message

    def run_cases(self, cases, check):
        for name, prepare, expected in cases:
            with self.subTest(name):
                before = self.net.routes()
                prepare()
                during = self.net.routes()
                try:
                    check(expected)
                    self.assertEqual(self.net.routes(), during, "routes after the connection")
                finally:
                    self.undo(before)


class PoolInOwnNetworks(OwnNetworks):
    """The node's address inside another link's private network, its gateway outside: the
    address goes in alone, without the network route that would take the rest of that
    network."""
    node_extra = ("--client-ip", PRIVATE_POOL_ADDRESS)

    def expect_connected(self, way):
        self.connect()
        self.assertIn(way, self.net.route_get(PRIVATE_POOL_NEIGHBOUR),
                      "the other link lost its network")
        shown = self.net.in_client(["ip", "-4", "-o", "addr", "show", "dev", scenarios.TUN])
        self.assertIn(" %s/32 " % PRIVATE_POOL_ADDRESS, shown.stdout)
        self.assertEqual(self.echo(20000), PRIVATE_POOL_ADDRESS)
        self.disconnect()

    def test_address_inside(self):
        harness.run(["ip", "-n", self.net.peer, "route", "add", PRIVATE_POOL_ADDRESS + "/32",
                     "dev", "ytn0"], check=True)
        self.run_cases([
            ("routed network", lambda: self.add_route("10.64.0.0/10"), "via %s dev v0" % NODE),
            ("host route beside the address",
             lambda: self.add_route(PRIVATE_POOL_NEIGHBOUR + "/32"), "via %s dev v0" % NODE),
        ], self.expect_connected)


class AddressInConnectedNetworks(OwnNetworks):
    """The node's address a host's of a network the client is connected to (its LAN's router,
    a printer on a second link): the machine would answer that link's address resolution for
    it. Refused, and the user is told why."""
    node_extra = ("--client-ip", POOL_ADDRESS)

    def expect_refused(self, address):
        start, message = self.refused_connection()
        self.assertIn("its address %s is one of the network" % address, message)
        self.expect_kept_then_disconnect()
        self.assertFalse(any(is_state("tunnel", "true")(m) for m in self.ch.seen[start:]))
        self.assertNotIn(scenarios.TUN, self.net.links())

    def test_address_of_a_connected_host(self):
        self.run_cases([
            ("a second link's LAN", lambda: self.add_lan("198.18.64.1/18"), POOL_ADDRESS),
        ], self.expect_refused)
        # A host of the link the node is reached on: 198.18.0.77 in 198.18.0.0/24.
        self.net.stop_node()
        self.net.start_node(["--client-ip", "198.18.0.77"])
        self.expect_refused("198.18.0.77")


class GatewayInOwnNetworks(OwnNetworks):
    """The node's gateway, which is also the name server, inside another link's network: its
    route into the tunnel would take that network's host, or its queries would leave in the
    clear. Refused, and the user is told why."""

    def expect_refused(self, _):
        start, message = self.refused_connection()
        self.assertIn(TUNNEL_GATEWAY, message)
        self.expect_kept_then_disconnect()
        self.assertFalse(any(is_state("tunnel", "true")(m) for m in self.ch.seen[start:]))
        self.assertNotIn(scenarios.TUN, self.net.links())

    def test_gateway_inside(self):
        self.run_cases([
            ("connected LAN", lambda: self.add_lan("198.19.0.100/25"), None),
            ("routed network", lambda: self.add_route("198.19.0.0/18"), None),
            ("host route", lambda: self.add_route(TUNNEL_GATEWAY + "/32"), None),
        ], self.expect_refused)


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__], (Ipv6, PoolInOwnNetworks,
                                                   AddressInConnectedNetworks,
                                                   GatewayInOwnNetworks)))
