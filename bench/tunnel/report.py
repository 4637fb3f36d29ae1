"""The summary of a benchmark's rows: for each row and each kind of round (all cores, pinned) the
median over the rounds with its range, the CPU of both ends, and our figure over OpenVPN's taken
round by round (both were measured in the same round, one after the other)."""
import collections
import statistics

ORDER = ["goodput up Mbit/s", "goodput down Mbit/s", "idle RTT ms", "RTT under upload ms",
         "RTT under download ms"]
TUNNELS = ("ours", "openvpn")


def med(values):
    values = [v for v in values if v == v]
    return statistics.median(values) if values else float("nan")


def fmt(v):
    if v != v:
        return "n/a"
    return "%.0f" % v if abs(v) >= 100 else "%.1f" % v if abs(v) >= 10 else "%.2f" % v


def cell(rows):
    values = [r["value"] for r in rows]
    text = "%s (%s..%s)" % (fmt(med(values)), fmt(min(values)), fmt(max(values)))
    if "loss" in rows[0]:
        text += ", loss %s%%" % fmt(med([r["loss"] for r in rows]))
        text += " of %s sent" % fmt(med([r["sent"] for r in rows]))
    return text


def cpu_cell(rows):
    if "client_cpu" not in rows[0]:
        return ""
    return "%.0f / %.0f" % (med([r["client_cpu"] for r in rows]),
                            med([r["server_cpu"] for r in rows]))


def ratio(by_round):
    """Median over the rounds of ours / OpenVPN."""
    r = [o["value"] / v["value"] for o, v in by_round if v["value"] and v["value"] == v["value"]]
    return fmt(med(r)) if r else "n/a"


def table(rows, pinned):
    rows = [r for r in rows if r["pinned"] == pinned]
    if not rows:
        return []
    names = list(dict.fromkeys(r["row"] for r in rows))
    names.sort(key=lambda n: ORDER.index(n) if n in ORDER else len(ORDER))
    rounds = sorted({r["round"] for r in rows})
    out = ["### %s, %d round(s) alternated" % (pinned or "all cores", len(rounds)), "",
           "| row | ours median (min..max) | ours CPU % service / node | OpenVPN median (min..max)"
           " | OpenVPN CPU % client / server | ours / OpenVPN |",
           "|---|---|---|---|---|---|"]
    for name in names:
        got = collections.defaultdict(dict)
        for r in rows:
            if r["row"] == name:
                got[r["tunnel"]][r["round"]] = r
        cells = []
        for t in TUNNELS:
            rs = list(got[t].values())
            cells += [cell(rs), cpu_cell(rs)] if rs else ["n/a", ""]
        pairs = [(got["ours"][n], got["openvpn"][n]) for n in rounds
                 if n in got["ours"] and n in got["openvpn"]]
        out.append("| %s | %s | %s |" % (name, " | ".join(cells), ratio(pairs)))
    return out + [""]


def per_round(rows):
    """The issue-style view: goodput both ways and the loaded RTTs of each round."""
    keys = ("goodput up Mbit/s", "goodput down Mbit/s", "RTT under upload ms",
            "RTT under download ms")
    got = {(r["round"], r["tunnel"], r["row"]): r["value"] for r in rows}
    out = ["| round | ours up / down | OpenVPN up / down | ratio up / down |"
           " RTT under upload ours / OpenVPN ms | RTT under download ours / OpenVPN ms |",
           "|---|---|---|---|---|---|"]
    for n in sorted({r["round"] for r in rows}):
        pinned = next(r["pinned"] for r in rows if r["round"] == n)
        o = [got.get((n, "ours", k), float("nan")) for k in keys]
        v = [got.get((n, "openvpn", k), float("nan")) for k in keys]
        q = [a / b if b else float("nan") for a, b in zip(o, v)]
        out.append("| %d%s | %s / %s | %s / %s | %s / %s | %s / %s | %s / %s |"
                   % (n, " (%s)" % pinned if pinned else "", fmt(o[0]), fmt(o[1]), fmt(v[0]),
                      fmt(v[1]), fmt(q[0]), fmt(q[1]), fmt(o[2]), fmt(v[2]), fmt(o[3]),
                      fmt(v[3])))
    return out + [""]


def summary(rows, pinned_label):
    return "\n".join(table(rows, False) + table(rows, pinned_label) + per_round(rows))
