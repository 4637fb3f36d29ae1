"""The demo's main job (scripts/demo builds the programs first): the test node and the service in
namespaces of their own, then a connect, a ping and a transfer through the tunnel, the traffic
counters, a disconnect, and the namespaces removed again."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import cmdchannel  # noqa: E402
import harness  # noqa: E402


def step(text):
    print("\n== " + text, flush=True)


def main():
    service, testnode = (os.path.abspath(p) for p in sys.argv[1:3])
    try:
        net = harness.Topology(service, testnode)
    except harness.Skip as e:
        print("demo: " + str(e))
        return 1
    with net:
        step("test node in namespace %s (%s, %s), service in %s"
             % (net.peer, harness.NODE, harness.NODE2, net.client))
        net.start_node()
        net.start_echo()
        net.write_settings()
        net.start_service()
        before = net.routes()
        print("routes before:\n  " + "\n  ".join(before))
        ch = cmdchannel.Client(net.client)
        print("states:", ch.states())
        ch.send("get servers list")
        servers = ch.expect(ch.is_result("get servers list", "servers"), 10)["result"]["servers"]
        print("servers:", ", ".join("%s (%s)" % (s["Name"], s["Address"]) for s in servers))

        step("connect as demo account %r" % harness.ACCOUNT[0])
        started = time.monotonic()
        ch.send("connection", {"action": "Connect", "address": harness.NODE, "port": 80,
                               "user": harness.ACCOUNT[0], "password": harness.ACCOUNT[1]})
        ch.expect(ch.is_state("tunnel", "true"), 30, "the tunnel up")
        print("tunnel up after %.2f s; states: %s" % (time.monotonic() - started, ch.states()))
        print("routes while connected:\n  " + "\n  ".join(net.routes()))
        print("resolv.conf while connected: " + net.resolv().strip().replace("\n", " | "))
        ch.send("stats", {"stream": True})

        step("ping %s through the tunnel" % harness.TUNNEL_GATEWAY)
        print(net.in_client(["ping", "-n", "-c", "3", "-i", "0.3", harness.TUNNEL_GATEWAY])
              .stdout.rstrip())

        step("1 MB echoed by the service behind the node")
        sock = cmdchannel.connect_in_netns(net.client, harness.TUNNEL_GATEWAY,
                                           harness.ECHO_PORT, 10)
        with sock:
            sock.settimeout(10)
            greeting = sock.recv(100).decode().strip()
            payload = os.urandom(1 << 20)
            started = time.monotonic()
            sock.sendall(payload)
            back = b""
            while len(back) < len(payload):
                back += sock.recv(65536)
        print("echo service: %s; %d bytes back %s in %.2f s"
              % (greeting, len(back), "intact" if back == payload else "CHANGED",
                 time.monotonic() - started))
        ch.pump(1.0)
        print("traffic counters:", ch.stats())

        step("disconnect")
        ch.send("connection", {"action": "Disconnect"})
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            states = ch.states()
            if all(states.get(k, "false") == "false" for k in ("session", "stream", "tunnel")):
                break
            time.sleep(0.3)
        print("states:", states)
        after = net.routes()
        print("routes restored:", after == before, "; resolv.conf restored:",
              net.resolv() == harness.ORIGINAL_RESOLV)
        ch.close()
        net.stop_service()
        step("cleaning up the namespaces")
    print("done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
