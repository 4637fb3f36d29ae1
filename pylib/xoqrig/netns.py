"""Two network namespaces of the caller's naming joined by a veth pair, and the processes started
in them.

The first namespace ("client") gets a resolv.conf of its own (`ip netns exec` bind-mounts it
over /etc/resolv.conf) and a default route through the second ("peer"); the link names, the
addresses of each end and the resolv.conf are the caller's Layout: the end-to-end harness has
one, the tunnel benchmark another. Nothing here touches the namespace the caller runs in.
`down()` stops exactly the processes started here, deletes the namespaces `up()` made (which
takes the veth pair and every tunnel device in them along) and the client's resolv.conf folder.
"""
import collections
import os
import shutil
import signal
import subprocess

# links: the veth ends in the client and the peer namespace; client, peer: the addresses with
# their prefix lengths on each end; gateway: the client's default route; resolv: the text of
# the client's resolv.conf.
Layout = collections.namedtuple("Layout", "links client peer gateway resolv")


class Unavailable(Exception):
    """What the namespaces need is not to be had on this machine: the caller skips."""


def ip(*args, check=True):
    r = subprocess.run(["ip"] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       text=True, timeout=30)
    if check and r.returncode != 0:
        raise RuntimeError("ip %s: %s" % (" ".join(args), r.stderr.strip()))
    return r.stdout


class Pair:
    """work: the folder of the started processes' logs."""

    def __init__(self, client, peer, layout, work=None):
        self.client, self.peer = client, peer
        self.layout = layout
        self.work = work
        self.resolv_dir = "/etc/netns/" + self.client
        self.procs = []
        self.made = []

    def up(self):
        try:
            ip("netns", "add", self.client)
        except RuntimeError as e:
            raise Unavailable("network namespaces cannot be made here") from e
        self.made.append(self.client)
        ip("netns", "add", self.peer)
        self.made.append(self.peer)
        os.makedirs(self.resolv_dir, exist_ok=True)
        with open(os.path.join(self.resolv_dir, "resolv.conf"), "w") as f:
            f.write(self.layout.resolv)
        c, p = self.client, self.peer
        near, far = self.layout.links
        ip("-n", c, "link", "set", "lo", "up")
        ip("-n", p, "link", "set", "lo", "up")
        ip("-n", c, "link", "add", near, "type", "veth", "peer", "name", far, "netns", p)
        for address in self.layout.client:
            ip("-n", c, "addr", "add", address, "dev", near)
        for address in self.layout.peer:
            ip("-n", p, "addr", "add", address, "dev", far)
        ip("-n", c, "link", "set", near, "up")
        ip("-n", p, "link", "set", far, "up")
        ip("-n", c, "route", "add", "default", "via", self.layout.gateway)
        return self

    def down(self):
        for proc in reversed(self.procs):
            self.stop(proc, grace=2)
        for ns in self.made:
            ip("netns", "del", ns, check=False)
        self.made = []
        shutil.rmtree(self.resolv_dir, ignore_errors=True)
        try:
            os.rmdir("/etc/netns")
        except OSError:
            pass

    def namespace(self, side):
        return self.client if side == "client" else self.peer

    def start(self, side, argv, log, env=None):
        """A program in the client or the peer namespace; `ip netns exec` execs it, so the pid
        is the program's own."""
        out = open(os.path.join(self.work, log), "a")
        proc = subprocess.Popen(["ip", "netns", "exec", self.namespace(side)] + list(argv),
                                stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                env=env)
        out.close()
        self.procs.append(proc)
        return proc

    def run(self, side, argv, timeout):
        return subprocess.run(["ip", "netns", "exec", self.namespace(side)] + list(argv),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=timeout)

    def stop(self, proc, grace=10):
        """SIGTERM, then SIGKILL after grace seconds; only a process started here."""
        if proc not in self.procs:
            return
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait(timeout=10)
        self.procs.remove(proc)
