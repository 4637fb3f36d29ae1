"""Network namespaces, the test node and the service for the end-to-end scenarios.

Two namespaces of the test's own joined by a veth pair (an xoqrig.netns pair): "client"
(198.18.0.2/24 on v0, default route via 198.18.0.1, a resolv.conf of its own) holds the service;
"peer" (198.18.0.1/24 and 198.18.0.3/24 on v1) holds the test node, listening on port 80 of both
addresses as control server and VPN node, with a TUN of its own (198.19.0.1/16) and an echo
service behind it. `ip netns exec`
gives each process a private mount namespace in which the client namespace's resolv.conf is
bind-mounted over /etc/resolv.conf. Nothing here touches the namespace the test runs in; both
namespaces, the resolv.conf folder, the processes and the temporary folder go at the end.

The C++ end-to-end tests make the same two namespaces through this module's command line:
`python3 -m xoqrig.harness up <client> <peer>` (exit 0, or 77 where namespaces cannot be made)
and `python3 -m xoqrig.harness down <client> <peer>`, with pylib/ on the module path.
"""
import glob
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from xoqrig import cmdchannel, netns, waits

SKIP = 77
NODE = "198.18.0.1"
NODE2 = "198.18.0.3"
CLIENT = "198.18.0.2"
# Where the client's link roams to (Topology.roam), behind a gateway of its own on the peer.
ROAMED = "198.18.1.2"
ROAMED_GATEWAY = "198.18.1.1"
TUNNEL_GATEWAY = "198.19.0.1"
TUNNEL_CLIENT = "198.19.0.2"
ECHO_PORT = 7000
ORIGINAL_RESOLV = "nameserver 198.18.0.53\noptions ndots:1\n"
# IPv6 on the client's link, for the scenarios that turn it on (enable_ipv6): a global prefix on
# the veth pair, the client's default route through the peer, and a far host behind the peer
# that only that default route reaches.
CLIENT6 = "2001:db8:1::2"
PEER6 = "2001:db8:1::1"
FAR6 = "2001:db8:9::9"
ACCOUNT = ("tester", "test-password-1")
# The node listens on both of the peer's addresses; the client's default route goes through it.
LAYOUT = netns.Layout(links=("v0", "v1"), client=[CLIENT + "/24"],
                      peer=[NODE + "/24", NODE2 + "/24"], gateway=NODE, resolv=ORIGINAL_RESOLV)

# The service's time-outs, short so that failures show within seconds.
SETTINGS = {
    "service": {"timeout_ms": 3000, "keepalive_ms": 2000, "keepalive_interval_ms": 1000,
                "reconnect_pause_ms": 200, "reconnect_pause_max_ms": 2000,
                "stop_timeout_ms": 8000},
    "session": {"timeout_ms": 3000},
    "nodelist": {"timeout_ms": 3000},
    "stats": {"interval_ms": 300},
}


# What a scenario skips on: namespaces, root or a TUN device are not to be had here.
Skip = netns.Unavailable


def run(argv, timeout=30, check=False):
    """Runs a command; its standard output alone is what callers parse. `ip` prints notices
    such as "Peer netns reference is invalid." on its error output while other namespaces come
    and go, and they must not read as lines of a listing."""
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       timeout=timeout)
    if check and r.returncode != 0:
        raise AssertionError("%s failed (%d): %s%s"
                             % (" ".join(argv), r.returncode, r.stdout, r.stderr))
    return r


class LineReader:
    """The lines a child prints, collected by a thread so that waiting never blocks the test."""

    def __init__(self, stream, echo_to=None):
        self.lines = queue.Queue()
        self.all = []
        self.echo_to = echo_to

        def pump():
            for line in stream:
                line = line.rstrip("\n")
                self.all.append(line)
                if self.echo_to:
                    self.echo_to.write(line + "\n")
                    self.echo_to.flush()
                self.lines.put(line)
        self.thread = threading.Thread(target=pump, daemon=True)
        self.thread.start()

    def wait_for(self, prefix, timeout):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no line starting %r within %.0f s; got %r"
                                     % (prefix, timeout, self.all[-10:]))
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line.startswith(prefix):
                return line


class Topology:
    def __init__(self, service_exe, testnode_exe):
        if os.geteuid() != 0:
            raise Skip("needs root to make network namespaces; CI runs it as root")
        if not os.access("/dev/net/tun", os.R_OK | os.W_OK):
            raise Skip("no /dev/net/tun on this machine")
        self.service_exe = service_exe
        self.testnode_exe = testnode_exe
        base = "xoqe%dn%d" % (os.getpid(), int(time.monotonic() * 1000) % 100000)
        self.namespaces = netns.Pair(base + "c", base + "p", LAYOUT)
        self.client = self.namespaces.client
        self.peer = self.namespaces.peer
        self.resolv_dir = self.namespaces.resolv_dir
        self.tmp = tempfile.mkdtemp(prefix="xoq-e2e-")
        # Other uids may pass through (not list) it to reach the channel's socket.
        os.chmod(self.tmp, 0o711)
        self.data_root = os.path.join(self.tmp, "root")
        os.mkdir(self.data_root, 0o755)
        self.procs = []
        self.node = None
        self.node_out = None
        self.service = None
        # What the service's environment holds beyond the harness's own.
        self.service_env = {}
        self.service_log = os.path.join(self.tmp, "service.out")
        # What runs the service in the client namespace; a scenario may give it a mount
        # namespace of its own to enter instead.
        self.service_launcher = ["ip", "netns", "exec", self.client]
        self.channel_path = cmdchannel.channel_path(self.data_root)

    # --- namespaces -----------------------------------------------------------------------
    def up(self):
        self.namespaces.up()
        return self

    def down(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.kill()
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        self.procs.clear()
        self.namespaces.down()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self.up()

    def __exit__(self, *exc):
        self.down()

    def in_client(self, argv, timeout=30, check=False):
        return run(["ip", "netns", "exec", self.client] + argv, timeout=timeout, check=check)

    def routes(self):
        out = run(["ip", "-n", self.client, "-4", "route", "show", "table", "main"]).stdout
        return sorted(line.strip() for line in out.splitlines() if line.strip())

    def rules(self):
        """Both families' policy rules, as `ip` lists them."""
        return [line.strip() for family in ("-4", "-6")
                for line in run(["ip", "-n", self.client, family, "rule", "show"]).stdout
                .splitlines() if line.strip()]

    def links(self):
        out = run(["ip", "-n", self.client, "-o", "link", "show"]).stdout
        # ip warns on its own lines ("Peer netns reference is invalid.") while another test's
        # namespace goes away; only the numbered lines are links.
        return sorted(line.split(":")[1].strip().split("@")[0] for line in out.splitlines()
                      if line.split(":")[0].strip().isdigit())

    def routes_text(self):
        """Both families' main tables exactly as `ip` prints them, to compare byte for byte."""
        return "".join(run(["ip", "-n", self.client, family, "route", "show", "table", "main"],
                           check=True).stdout for family in ("-4", "-6"))

    def enable_ipv6(self):
        """IPv6 as a home network has it: a global address on the client's link (no duplicate
        detection, so it serves at once), a default route through the peer and a far host."""
        c, p = self.client, self.peer
        for cmd in (
            ["-n", c, "addr", "add", CLIENT6 + "/64", "dev", "v0", "nodad"],
            ["-n", p, "addr", "add", PEER6 + "/64", "dev", "v1", "nodad"],
            ["-n", p, "addr", "add", FAR6 + "/128", "dev", "lo"],
            ["-n", c, "-6", "route", "add", "default", "via", PEER6, "dev", "v0"],
        ):
            r = run(["ip"] + cmd)
            if r.returncode != 0:
                raise Skip("IPv6 cannot be set up here: %s" % r.stderr.strip())
        # The peer's link-local address, which neighbour discovery and link-local traffic use.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            out = run(["ip", "-n", p, "-6", "-o", "addr", "show", "dev", "v1", "scope",
                       "link"]).stdout
            if "fe80::" in out and "tentative" not in out:
                return out.split()[3].split("/")[0]
            time.sleep(0.1)
        raise AssertionError("the peer's link-local address did not come up")

    def resolv(self):
        with open(os.path.join(self.resolv_dir, "resolv.conf")) as f:
            return f.read()

    def route_get(self, address):
        return run(["ip", "-n", self.client, "-4", "route", "get", address]).stdout

    # --- the peer side --------------------------------------------------------------------
    def roam(self, route_extra=()):
        """The client's link moves to another /24 behind another gateway, as a roam between two
        access points of different networks: the new address and default route first, then the
        old address goes. route_extra ends the default route's command."""
        run(["ip", "-n", self.peer, "addr", "add", ROAMED_GATEWAY + "/24", "dev", "v1"],
            check=True)
        for step in (["addr", "add", ROAMED + "/24", "dev", "v0"],
                     ["route", "replace", "default", "via", ROAMED_GATEWAY] + list(route_extra),
                     ["addr", "del", CLIENT + "/24", "dev", "v0"]):
            self.in_client(["ip"] + step, check=True)

    def start_node(self, extra=(), nodes=None):
        if nodes is None:
            nodes = [self.node_record(NODE, "Germany.Frankfurt", "GERMANY"),
                     self.node_record(NODE2, "Netherlands.Amsterdam", "NETHERLANDS")]
        nodes_file = os.path.join(self.tmp, "nodes.json")
        with open(nodes_file, "w") as f:
            json.dump(nodes, f)
        argv = ["ip", "netns", "exec", self.peer, self.testnode_exe,
                "--address", "0.0.0.0", "--port", "80", "--tun", "ytn0",
                "--client-ip", TUNNEL_CLIENT, "--gateway-ip", TUNNEL_GATEWAY,
                "--account", "%s:%s" % ACCOUNT, "--nodes", nodes_file, "--commands"] + list(extra)
        self.node = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=open(os.path.join(self.tmp, "node.err"), "w"),
                                     text=True, bufsize=1)
        self.procs.append(self.node)
        self.node_out = LineReader(self.node.stdout)
        self.node_out.wait_for("control ", waits.hang_bound())
        return self.node

    def stop_node(self):
        if self.node and self.node.poll() is None:
            self.node.terminate()
            self.node.wait(timeout=10)

    @staticmethod
    def node_record(address, name, location):
        return {"Address": address, "Address6": "", "Port": 80, "Name": name, "Location": location}

    def node_command(self, line):
        """Tells the running node to change its behaviour; returns once it has."""
        self.node.stdin.write(line + "\n")
        self.node.stdin.flush()
        answer = self.node_out.wait_for(("ok " + line, "bad " + line), waits.hang_bound())
        if not answer.startswith("ok "):
            raise AssertionError("the node refused " + line)

    def start_echo(self):
        here = os.path.dirname(os.path.abspath(__file__))
        proc = subprocess.Popen(["ip", "netns", "exec", self.peer, "python3",
                                 os.path.join(here, "echo_server.py"), str(ECHO_PORT)],
                                stdout=subprocess.PIPE, text=True, bufsize=1)
        self.procs.append(proc)
        LineReader(proc.stdout).wait_for("listening", waits.hang_bound())

    # --- watchers of the wire ---------------------------------------------------------------
    def start_watch(self, netns, args):
        """wire_watch.py in a namespace, running once it says so; finish_watch collects it."""
        here = os.path.dirname(os.path.abspath(__file__))
        proc = subprocess.Popen(["ip", "netns", "exec", netns, "python3",
                                 os.path.join(here, "wire_watch.py")] + [str(a) for a in args],
                                stdout=subprocess.PIPE, text=True, bufsize=1)
        self.procs.append(proc)
        proc.reader = LineReader(proc.stdout)
        proc.reader.wait_for("ready", waits.hang_bound())
        return proc

    @staticmethod
    def finish_watch(proc, timeout=30):
        """Stops a watcher and returns the JSON records it printed."""
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=timeout)
        # Every line is in once the pump has read to the end of the pipe.
        proc.reader.thread.join(timeout)
        return [json.loads(line) for line in proc.reader.all if line != "ready"]

    # --- the service ----------------------------------------------------------------------
    def write_settings(self, extra=None):
        folder = os.path.join(self.data_root, "YaltoVPN", "settings")
        os.makedirs(folder, mode=0o700, exist_ok=True)
        os.chmod(os.path.join(self.data_root, "YaltoVPN"), 0o755)
        groups = json.loads(json.dumps(SETTINGS))
        for key, value in (extra or {}).items():
            group, name = key.split("/", 1)
            groups.setdefault(group, {})[name] = value
        path = os.path.join(folder, "YaltoVPNService.conf")
        with open(path, "w") as f:
            for group, values in groups.items():
                f.write("[%s]\n" % group)
                for name, value in values.items():
                    f.write("%s=%s\n" % (name, value))
                f.write("\n")
        os.chmod(path, 0o600)

    def write_allowed_uid(self, uid):
        folder = os.path.join(self.data_root, "YaltoVPN")
        os.makedirs(folder, mode=0o755, exist_ok=True)
        with open(os.path.join(folder, "allowed-user"), "w") as f:
            f.write("%d\n" % uid)

    def start_service(self, wait=True):
        env = dict(os.environ)
        env["XOQ_DATA_ROOT"] = self.data_root
        # No system bus: the resolver must not reach a resolver daemon outside the namespace.
        env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.tmp, "no-bus")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        env.update(self.service_env)
        log = open(self.service_log, "a")
        self.service = subprocess.Popen(self.service_launcher + [self.service_exe],
                                        env=env, stdout=log, stderr=subprocess.STDOUT,
                                        cwd=self.tmp)
        self.procs.append(self.service)
        if wait:
            self.wait_listening()
        return self.service

    def wait_listening(self, timeout=None):
        deadline = time.monotonic() + (timeout or waits.hang_bound())
        while time.monotonic() < deadline:
            if self.service.poll() is not None:
                raise AssertionError("the service ended with %d:\n%s"
                                     % (self.service.returncode, self.service_output()))
            try:
                cmdchannel.connect_channel(self.channel_path, 1).close()
                return
            except OSError:
                time.sleep(0.1)
        raise AssertionError("the service does not listen:\n" + self.service_output())

    def stop_service(self, sig=signal.SIGTERM, timeout=20):
        if self.service is None or self.service.poll() is not None:
            return self.service.returncode if self.service else None
        self.service.send_signal(sig)
        try:
            return self.service.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.service.kill()
            self.service.wait(timeout=10)
            raise AssertionError("the service did not stop within %d s" % timeout)

    def client_channel(self):
        return cmdchannel.Client(self.channel_path)

    def service_output(self, lines=60):
        text = ""
        try:
            with open(self.service_log, errors="replace") as f:
                text = f.read()
        except OSError:
            pass
        return "\n".join(text.splitlines()[-lines:])

    def service_log_file_lines(self):
        """The lines the service has written to its log folder so far."""
        lines = []
        for path in sorted(glob.glob(os.path.join(self.data_root, "YaltoVPN", "service-log", "*"))):
            with open(path, errors="replace") as f:
                lines += f.read().splitlines()
        return lines

    def service_log_text(self):
        """Everything the service logged into its log folder, then its output."""
        return "\n".join(self.service_log_file_lines() + [self.service_output(10000)])


def main(argv):
    """The C++ tests' way to the same namespaces: up or down, client and peer names."""
    if len(argv) != 4 or argv[1] not in ("up", "down"):
        sys.stderr.write("usage: python3 -m xoqrig.harness up|down <client> <peer>\n")
        return 2
    namespaces = netns.Pair(argv[2], argv[3], LAYOUT)
    if argv[1] == "down":
        namespaces.made = [namespaces.client, namespaces.peer]
        namespaces.down()
        return 0
    try:
        namespaces.up()
    except Skip as e:
        print(e)
        return SKIP
    except Exception as e:  # the caller reads standard output alone
        namespaces.down()
        print("%s: %s" % (type(e).__name__, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
