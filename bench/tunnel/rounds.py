"""One round of the benchmark for one tunnel: every row measured once, each with the CPU of both
ends. A row is a dict: round, pinned, tunnel, row, value, and the client and server ends' CPU in
percent of one core where the row has them."""
import threading

import probes


class Settings:
    def __init__(self, env):
        self.secs = int(env.get("SECS", "10"))
        self.udp_secs = int(env.get("UDP_SECS", "5"))
        self.pings = int(env.get("PINGS", "50"))
        self.udp_payload = int(env.get("UDP_PAYLOAD", "64"))
        self.udp_pps = int(env.get("UDP_PPS", "200000"))
        self.udp_overload_pps = int(env.get("UDP_OVERLOAD_PPS", "400000"))


class Round:
    def __init__(self, pair, end, settings, number, pinned):
        self.pair = pair
        self.end = end
        self.s = settings
        self.base = {"round": number, "pinned": pinned, "tunnel": end.name}
        self.rows = []
        self.log = "iperf3-%s-%d.json" % (end.name, number)

    def add(self, row, value, cpu=None, **extra):
        r = dict(self.base, row=row, value=value, **extra)
        if cpu:
            r["client_cpu"], r["server_cpu"] = cpu.percent
        self.rows.append(r)

    def cpu(self):
        return probes.CpuMeter([self.end.client_pid, self.end.server_pid])

    def measure(self):
        self.add("connect ms", self.end.connect_ms)
        self.add("client-end RSS idle MB", probes.rss_kib(self.end.client_pid) / 1024)
        probes.ping(self.pair, 3, 0.2)  # warm the path
        with self.cpu() as cpu:
            rtts = probes.ping(self.pair, self.s.pings, 0.05)
        self.add("idle RTT ms", probes.median(rtts), cpu)
        for down in (False, True):
            with self.cpu() as cpu:
                mbps = probes.tcp_goodput(self.pair, self.s.secs, down, self.log)
            self.add("goodput %s Mbit/s" % ("down" if down else "up"), mbps, cpu)
        for down in (False, True):
            self.loaded_rtt(down)
        self.udp()
        return self.rows

    def loaded_rtt(self, down):
        """Pings four a second, a small flow of its own, during a bulk TCP run that fills the
        tunnel one way: an upload fills the queues towards the node, a download the ones back.
        The first second, while the run starts, is left out."""
        # A daemon, so that a benchmark stopped by a signal does not wait for it; its iperf3
        # ends by itself when its time is up.
        bulk = threading.Thread(target=probes.tcp_goodput,
                                args=(self.pair, self.s.secs, down, self.log), daemon=True)
        bulk.start()
        probes.ping(self.pair, 4, 0.25)
        with self.cpu() as cpu:
            rtts = probes.ping(self.pair, max(4, (self.s.secs - 2) * 4), 0.25)
        bulk.join()
        self.add("RTT under %s ms" % ("download" if down else "upload"), probes.median(rtts),
                 cpu, p90=percentile(rtts, 0.9))

    def udp(self):
        # The same sender past the tunnel, in the same round: a tunnel cannot carry more than
        # this, so a shortfall below it is the tunnel's. A tunnel that guards the link lets
        # nothing past it; the other tunnels' rounds measure it.
        if getattr(self.end, "guards_the_link", False):
            got = {"sent": float("nan"), "received": float("nan"), "loss": float("nan")}
        else:
            got = probes.udp_rate(self.pair, self.s.udp_pps, self.s.udp_payload,
                                  self.s.udp_secs, self.log, plain=True)
        self.add("UDP %d B at %dk pps, plain veth (the sender's own rate): received pps"
                 % (self.s.udp_payload, self.s.udp_pps // 1000), got["received"],
                 sent=got["sent"], loss=got["loss"])
        for kind, pps in (("offered", self.s.udp_pps), ("overload", self.s.udp_overload_pps)):
            with probes.RssPeak(self.end.client_pid) as rss, self.cpu() as cpu:
                got = probes.udp_rate(self.pair, pps, self.s.udp_payload, self.s.udp_secs,
                                      self.log)
            self.add("UDP %d B at %dk pps: received pps" % (self.s.udp_payload, pps // 1000),
                     got["received"], cpu, sent=got["sent"], loss=got["loss"])
            if kind == "overload":
                self.add("client-end RSS under a flood MB", rss.peak / 1024)


def percentile(values, p):
    if not values:
        return float("nan")
    v = sorted(values)
    return v[min(len(v) - 1, int(p * len(v)))]
