"""Two network namespaces of the benchmark's own, joined by a veth pair, and the processes it
starts in them.

    client namespace  vc 198.18.0.1/30  <->  198.18.0.2/30 vs  server namespace
    tunnel inner addresses: client 198.19.0.1, server 198.19.0.2

Both ranges are the benchmarking range 198.18.0.0/15, held only by these namespaces; neither gets
a route out. The names carry the benchmark's pid, so parallel runs do not meet. `down()` stops
exactly the processes started here, deletes both namespaces (which takes the veth pair and every
tunnel device in them along) and the client namespace's resolv.conf folder.
"""
import os
import shutil
import signal
import subprocess
import time

CLIENT_LINK = "198.18.0.1"
SERVER_LINK = "198.18.0.2"
CLIENT_INNER = "198.19.0.1"
SERVER_INNER = "198.19.0.2"
# The client namespace's own resolver file: the service rewrites it while connected.
RESOLV = "nameserver 198.18.0.53\n"


def ip(*args, check=True):
    r = subprocess.run(["ip"] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       text=True, timeout=30)
    if check and r.returncode != 0:
        raise RuntimeError("ip %s: %s" % (" ".join(args), r.stderr.strip()))
    return r.stdout


class Pair:
    """names: the client and server namespaces when someone else made them (and deletes them);
    by default up() makes namespaces of its own."""

    def __init__(self, work, names=None):
        tag = "xoqb%d" % os.getpid()
        self.client, self.server = names or (tag + "c", tag + "s")
        self.work = work
        self.resolv_dir = "/etc/netns/" + self.client
        self.procs = []
        self.made = []

    def up(self):
        for ns in (self.client, self.server):
            ip("netns", "add", ns)
            self.made.append(ns)
            ip("-n", ns, "link", "set", "lo", "up")
        os.makedirs(self.resolv_dir, exist_ok=True)
        with open(os.path.join(self.resolv_dir, "resolv.conf"), "w") as f:
            f.write(RESOLV)
        c, s = self.client, self.server
        ip("-n", c, "link", "add", "vc", "type", "veth", "peer", "name", "vs", "netns", s)
        ip("-n", c, "addr", "add", CLIENT_LINK + "/30", "dev", "vc")
        ip("-n", s, "addr", "add", SERVER_LINK + "/30", "dev", "vs")
        ip("-n", c, "link", "set", "vc", "up")
        ip("-n", s, "link", "set", "vs", "up")
        # The service sends the stream to its node through the old default gateway.
        ip("-n", c, "route", "add", "default", "via", SERVER_LINK)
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

    def start(self, side, argv, log, env=None):
        """A program in the client or server namespace; `ip netns exec` execs it, so the pid
        is the program's own."""
        ns = self.client if side == "client" else self.server
        out = open(os.path.join(self.work, log), "a")
        proc = subprocess.Popen(["ip", "netns", "exec", ns] + list(argv), stdout=out,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env)
        out.close()
        self.procs.append(proc)
        return proc

    def run(self, side, argv, timeout):
        ns = self.client if side == "client" else self.server
        return subprocess.run(["ip", "netns", "exec", ns] + list(argv), stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, timeout=timeout)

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


def wait_until(pred, timeout, step=0.002):
    """Polls pred every step seconds; the time it took in seconds, or None on time-out."""
    start = time.monotonic()
    while True:
        if pred():
            return time.monotonic() - start
        if time.monotonic() - start > timeout:
            return None
        time.sleep(step)
