"""The tunnels the benchmark compares, each brought up between the namespaces of a Pair: ours
(the service in the client namespace, the test node in the server namespace, connected through
the command channel), OpenVPN 2.6 over TCP with BF-CBC and HMAC-SHA1, and the userspace
WireGuard (wireguard-go, over UDP) of the distribution.

Each `up()` returns once a ping crosses the tunnel and keeps `client_pid`, `server_pid` and
`connect_ms`: ours from the Connect order to the service's "tunnel up" state, OpenVPN from the
start of its client to both ends' "Initialization Sequence Completed", wireguard-go from the
start of its two daemons to the first ping that crosses (its handshake waits for a packet), each
polled every 2 ms.
`down()` leaves the client namespace as `up()` found it, so the next tunnel meets a clean one."""
import os
import shutil
import subprocess
import time

from layout import CLIENT_INNER, CLIENT_LINK, SERVER_INNER, SERVER_LINK, wait_until

from xoqrig import cmdchannel

ACCOUNT = ("bench", "bench-password")
UP_TIMEOUT = 30


class TunnelError(Exception):
    pass


def tunnel_passes(pair):
    return pair.run("client", ["ping", "-n", "-c", "1", "-W", "1", SERVER_INNER],
                    timeout=10).returncode == 0


def policy_rules(pair):
    return pair.run("client", ["ip", "rule", "show"], timeout=10).stdout


def file_has(path, text):
    try:
        with open(path, errors="replace") as f:
            return text in f.read()
    except OSError:
        return False


class Ours:
    name = "ours"
    # While connected, the kill switch drops whatever would leave on the veth pair past the
    # tunnel: the plain sender's rate is not to be had in the same round.
    guards_the_link = True

    def __init__(self, pair, build):
        self.pair = pair
        self.service_exe = os.path.join(build, "bench", "xoq_bench_tunnel_service")
        self.node_exe = os.path.join(build, "tests", "testnode", "yalto-testnode")
        self.root = os.path.join(pair.work, "ours-root")
        self.channel = None
        self.procs = []

    def up(self):
        self.rules = policy_rules(self.pair)
        node_log = os.path.join(self.pair.work, "ours-node.log")
        node = self.pair.start("server", [
            self.node_exe, "--address", SERVER_LINK, "--port", "80", "--tun", "ytnb0",
            "--client-ip", CLIENT_INNER, "--gateway-ip", SERVER_INNER, "--tun-prefix", "24",
            "--account", "%s:%s" % ACCOUNT], "ours-node.log")
        self.procs.append(node)
        if wait_until(lambda: file_has(node_log, "control "), UP_TIMEOUT) is None:
            raise TunnelError("the test node does not listen (see ours-node.log)")
        service = self.start_service()
        self.procs.append(service)
        path = cmdchannel.channel_path(self.root)
        if wait_until(lambda: self.try_channel(path), UP_TIMEOUT) is None:
            raise TunnelError("the service does not listen (see ours-service.log)")
        started = time.monotonic()
        self.channel.send("connection", {"action": "Connect", "address": SERVER_LINK,
                                         "port": 80, "user": ACCOUNT[0],
                                         "password": ACCOUNT[1]})
        self.channel.expect(self.channel.is_state("tunnel", "true"), UP_TIMEOUT, "the tunnel up",
                            step=0.002)
        self.connect_ms = (time.monotonic() - started) * 1000
        if wait_until(lambda: tunnel_passes(self.pair), UP_TIMEOUT) is None:
            raise TunnelError("no ping crosses our tunnel")
        self.client_pid, self.server_pid = service.pid, node.pid

    def start_service(self):
        shutil.rmtree(self.root, ignore_errors=True)
        settings = os.path.join(self.root, "YaltoVPN", "settings")
        os.makedirs(settings, mode=0o700)
        os.chmod(os.path.join(self.root, "YaltoVPN"), 0o755)
        conf = os.path.join(settings, "YaltoVPNService.conf")
        with open(conf, "w") as f:
            f.write("[stats]\ninterval_ms=1000\n")
        os.chmod(conf, 0o600)
        env = dict(os.environ, XOQ_DATA_ROOT=self.root,
                   # No system bus: the resolver must not reach a daemon outside the namespace.
                   DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + os.path.join(self.pair.work, "no-bus"))
        return self.pair.start("client", [self.service_exe], "ours-service.log", env=env)

    def try_channel(self, path):
        try:
            self.channel = cmdchannel.Client(path, timeout=1)
            return True
        except OSError:
            return False

    def down(self):
        if self.channel:
            # A stop while the user's Connect stands keeps the tunnel's guard, as it must on a
            # user's machine, and that guard would cut the next tunnel of the round off: the
            # benchmark disconnects as the user does before it stops the service.
            disconnected = self.disconnect()
            self.channel.close()
            self.channel = None
        else:
            disconnected = True
        # The service first: it restores its namespace.
        for proc in reversed(self.procs):
            self.pair.stop(proc, grace=15)
        self.procs = []
        if not disconnected:
            raise TunnelError("the service did not disconnect (see ours-service.log)")
        if policy_rules(self.pair) != self.rules:
            raise TunnelError("the service left policy rules behind in the client namespace")

    def disconnect(self):
        try:
            self.channel.send("connection", {"action": "Disconnect"})
            return wait_until(self.all_down, UP_TIMEOUT, step=0.05) is not None
        except (OSError, AssertionError):
            return False

    def all_down(self):
        got = self.channel.states(timeout=UP_TIMEOUT)
        return all(got.get(k, "false") == "false" for k in ("session", "stream", "tunnel"))


class OpenVpn:
    name = "openvpn"

    def __init__(self, pair):
        self.pair = pair
        self.pki = os.path.join(pair.work, "pki")
        self.procs = []

    def make_pki(self):
        """A throw-away CA and one certificate for each end (P-256), valid two days."""
        if os.path.exists(os.path.join(self.pki, "ca.crt")):
            return
        os.makedirs(self.pki, mode=0o700, exist_ok=True)

        def ssl(*args):
            subprocess.run(["openssl"] + list(args), cwd=self.pki, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name in ("ca", "server", "client"):
            ssl("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", name + ".key")
        ssl("req", "-x509", "-new", "-key", "ca.key", "-subj", "/CN=bench-ca", "-days", "2",
            "-out", "ca.crt")
        for name in ("server", "client"):
            ssl("req", "-new", "-key", name + ".key", "-subj", "/CN=" + name, "-out",
                name + ".csr")
            ssl("x509", "-req", "-in", name + ".csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                "-CAcreateserial", "-days", "2", "-out", name + ".crt")

    def common(self, role):
        return ["openvpn", "--dev", "tun", "--disable-dco", "--providers", "legacy", "default",
                "--data-ciphers", "BF-CBC", "--data-ciphers-fallback", "BF-CBC", "--auth",
                "SHA1", "--reneg-sec", "0", "--reneg-bytes", "0", "--verb", "3",
                "--ca", os.path.join(self.pki, "ca.crt"),
                "--cert", os.path.join(self.pki, role + ".crt"),
                "--key", os.path.join(self.pki, role + ".key")]

    def up(self):
        self.make_pki()
        logs = [os.path.join(self.pair.work, "openvpn-%s.log" % r) for r in ("server", "client")]
        for log in logs:
            open(log, "w").close()
        server = self.pair.start("server", self.common("server") + [
            "--proto", "tcp-server", "--local", SERVER_LINK, "--lport", "1194",
            "--ifconfig", SERVER_INNER, CLIENT_INNER, "--tls-server", "--dh", "none"],
            "openvpn-server.log")
        self.procs.append(server)
        if wait_until(lambda: file_has(logs[0], "Listening for incoming TCP"), UP_TIMEOUT) is None:
            raise TunnelError("the OpenVPN server does not listen (see openvpn-server.log)")
        started = time.monotonic()
        client = self.pair.start("client", self.common("client") + [
            "--proto", "tcp-client", "--remote", SERVER_LINK, "1194", "--nobind",
            "--ifconfig", CLIENT_INNER, SERVER_INNER, "--tls-client"], "openvpn-client.log")
        self.procs.append(client)
        done = "Initialization Sequence Completed"
        if wait_until(lambda: all(file_has(log, done) for log in logs), UP_TIMEOUT) is None:
            raise TunnelError("OpenVPN did not come up (see openvpn-*.log)")
        self.connect_ms = (time.monotonic() - started) * 1000
        if wait_until(lambda: tunnel_passes(self.pair), UP_TIMEOUT) is None:
            raise TunnelError("no ping crosses the OpenVPN tunnel")
        if not file_has(logs[1], "'BF-CBC'"):
            raise TunnelError("OpenVPN did not negotiate BF-CBC (see openvpn-client.log)")
        self.client_pid, self.server_pid = client.pid, server.pid

    def down(self):
        for proc in reversed(self.procs):
            self.pair.stop(proc, grace=5)
        self.procs = []


class WireGuardGo:
    """One wireguard-go daemon in each namespace, peers of each other over the veth pair, with
    the inner addresses and the MTU (1420) a WireGuard link is given by default."""
    name = "wireguard-go"
    PORT = 51820
    MTU = 1420
    # The daemons' control sockets are in a folder all namespaces share: names of this run.
    SOCKETS = "/var/run/wireguard"

    def __init__(self, pair):
        self.pair = pair
        tag = "xqw%d" % (os.getpid() % 1000000)
        self.links = {"client": tag + "c", "server": tag + "s"}
        self.keys = os.path.join(pair.work, "wireguard")
        self.procs = []

    def make_keys(self):
        if os.path.exists(os.path.join(self.keys, "server.pub")):
            return
        os.makedirs(self.keys, mode=0o700, exist_ok=True)
        for side in self.links:
            key = subprocess.run(["wg", "genkey"], stdout=subprocess.PIPE, check=True,
                                 text=True).stdout
            pub = subprocess.run(["wg", "pubkey"], input=key, stdout=subprocess.PIPE,
                                 check=True, text=True).stdout
            fd = os.open(os.path.join(self.keys, side + ".key"),
                         os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
            with os.fdopen(fd, "w") as f:
                f.write(key)
            with open(os.path.join(self.keys, side + ".pub"), "w") as f:
                f.write(pub)

    def socket(self, side):
        return os.path.join(self.SOCKETS, self.links[side] + ".sock")

    def up(self):
        self.make_keys()
        started = time.monotonic()
        env = dict(os.environ, WG_PROCESS_FOREGROUND="1")
        for side in ("server", "client"):
            self.procs.append(self.pair.start(side, ["wireguard-go", "-f", self.links[side]],
                                              "wireguard-go-%s.log" % side, env=env))
        if wait_until(lambda: all(os.path.exists(self.socket(s)) for s in self.links),
                      UP_TIMEOUT) is None:
            raise TunnelError("wireguard-go did not come up (see wireguard-go-*.log)")
        ends = {"client": (CLIENT_INNER, SERVER_INNER, SERVER_LINK, "server"),
                "server": (SERVER_INNER, CLIENT_INNER, CLIENT_LINK, "client")}
        for side, (near, far, far_link, other) in ends.items():
            link = self.links[side]
            with open(os.path.join(self.keys, other + ".pub")) as f:
                peer = f.read().strip()
            self.must(side, ["wg", "set", link, "private-key",
                             os.path.join(self.keys, side + ".key"), "listen-port",
                             str(self.PORT), "peer", peer, "allowed-ips", far + "/32",
                             "endpoint", "%s:%d" % (far_link, self.PORT)])
            self.must(side, ["ip", "addr", "add", near, "peer", far, "dev", link])
            self.must(side, ["ip", "link", "set", link, "mtu", str(self.MTU), "up"])
        if wait_until(lambda: tunnel_passes(self.pair), UP_TIMEOUT) is None:
            raise TunnelError("no ping crosses the wireguard-go tunnel")
        self.connect_ms = (time.monotonic() - started) * 1000
        self.client_pid, self.server_pid = self.procs[1].pid, self.procs[0].pid

    def must(self, side, argv):
        r = self.pair.run(side, argv, timeout=10)
        if r.returncode != 0:
            raise TunnelError("%s: %s" % (" ".join(argv[:3]), r.stdout.strip()))

    def down(self):
        for proc in reversed(self.procs):
            self.pair.stop(proc, grace=5)
        self.procs = []
        # The daemons remove their sockets on an orderly exit; not after a kill.
        for side in self.links:
            try:
                os.unlink(self.socket(side))
            except OSError:
                pass
        try:
            os.rmdir(self.SOCKETS)  # only when nobody else's socket is left in it
        except OSError:
            pass
        shutil.rmtree(self.keys, ignore_errors=True)
