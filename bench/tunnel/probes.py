"""What the benchmark measures through a tunnel: iperf3 goodput, ping round trips, UDP packet
rates, and the CPU time and memory of each tunnel end's process from /proc."""
import json
import os
import re
import statistics
import threading
import time

from layout import SERVER_INNER, SERVER_LINK

HZ = os.sysconf("SC_CLK_TCK")


def ticks(pid):
    """utime + stime of a whole process (all its threads), in clock ticks; 0 once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0
    return int(fields[11]) + int(fields[12])


def rss_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class CpuMeter:
    """Percent of one core each end's process used between start and stop."""

    def __init__(self, pids):
        self.pids = pids

    def __enter__(self):
        self.t0 = [ticks(p) for p in self.pids]
        self.w0 = time.monotonic()
        return self

    def __exit__(self, *exc):
        wall = time.monotonic() - self.w0
        self.percent = [100.0 * (ticks(p) - t) / HZ / wall for p, t in zip(self.pids, self.t0)]


class RssPeak(threading.Thread):
    """The largest resident size of a process, sampled every 50 ms while it runs."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.peak = rss_kib(pid)
        self.done = threading.Event()

    def run(self):
        while not self.done.wait(0.05):
            self.peak = max(self.peak, rss_kib(self.pid))

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.done.set()
        self.join()


def ping(pair, count, interval, target=SERVER_INNER):
    """The round trips in ms of count pings (ping's own -i step; root may go below 0.2 s)."""
    out = pair.run("client", ["ping", "-n", "-c", str(count), "-i", str(interval),
                              "-w", str(int(count * interval) + 10), target],
                   timeout=count * interval + 30).stdout
    return [float(t) for t in re.findall(r"time=([0-9.]+) ms", out)]


def median(values):
    return statistics.median(values) if values else float("nan")


# The plain path's iperf3 server: on the link address, beside the tunnel's.
PLAIN_PORT = 5202


def iperf(pair, args, secs, log, tries=4, target=SERVER_INNER):
    """One iperf3 client run from the client namespace; its JSON, or None when it failed. The
    server may still be busy closing the run before (or refuse it while it does): try again."""
    for _ in range(tries):
        r = pair.run("client", ["iperf3", "-c", target, "-t", str(secs), "-J"] + args,
                     timeout=secs + 40)
        with open(os.path.join(pair.work, log), "a") as f:
            f.write(r.stdout)
        try:
            doc = json.loads(r.stdout)
        except ValueError:
            doc = {"error": "no JSON"}
        if "error" not in doc:
            return doc
        time.sleep(2)
    return None


def tcp_goodput(pair, secs, down, log):
    """Mbit/s the receiver got in a TCP run (the first second, slow start, left out)."""
    doc = iperf(pair, ["-O", "1"] + (["-R"] if down else []), secs, log)
    return doc["end"]["sum_received"]["bits_per_second"] / 1e6 if doc else float("nan")


def udp_rate(pair, pps, payload, secs, log, plain=False):
    """Offered pps packets a second of payload bytes each, client to server: packets a second
    sent and received, and the share lost in percent. plain: over the veth pair itself, past the
    tunnel, which shows what the sender and the receiver manage on their own."""
    args = ["-u", "-l", str(payload), "-b", str(pps * payload * 8), "-w", "4M"]
    if plain:
        doc = iperf(pair, args + ["-p", str(PLAIN_PORT)], secs, log, target=SERVER_LINK)
    else:
        doc = iperf(pair, args, secs, log)
    if not doc:
        return {"sent": float("nan"), "received": float("nan"), "loss": float("nan")}
    s = doc["end"]["sum"]
    packets, lost, wall = s["packets"], s["lost_packets"], s["seconds"]
    return {"sent": packets / wall, "received": (packets - lost) / wall,
            "loss": 100.0 * lost / packets if packets else float("nan")}


class IperfServer:
    """iperf3 -s in the server namespace for as long as one tunnel stands: one on the tunnel's
    inner address, one on the link address for the plain path."""

    def __init__(self, pair):
        self.pair = pair

    def __enter__(self):
        self.procs = [
            self.pair.start("server", ["iperf3", "-s", "-B", SERVER_INNER], "iperf3-server.log"),
            self.pair.start("server", ["iperf3", "-s", "-B", SERVER_LINK, "-p", str(PLAIN_PORT)],
                            "iperf3-plain-server.log")]
        time.sleep(0.3)
        return self

    def __exit__(self, *exc):
        for proc in self.procs:
            self.pair.stop(proc, grace=3)
