"""The summary of a benchmark's rows: for each row and each kind of round (all cores, pinned) the
median over the rounds with its range, the CPU of both ends, and our figure over each other
tunnel's taken round by round (all were measured in the same round, one after the other)."""
import collections
import statistics

ORDER = ["goodput up Mbit/s", "goodput down Mbit/s", "Mbit/s per client-end core up",
         "Mbit/s per client-end core down", "idle RTT ms", "RTT under upload ms",
         "RTT under download ms"]
TUNNELS = ("ours", "openvpn", "wireguard-go")
TITLES = {"ours": "ours", "openvpn": "OpenVPN", "wireguard-go": "wireguard-go"}
OTHERS = TUNNELS[1:]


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
    """Median over the rounds of ours / the other's."""
    r = [o["value"] / v["value"] for o, v in by_round if v["value"] and v["value"] == v["value"]]
    return fmt(med(r)) if r else "n/a"


def efficiency(rows):
    """Goodput per client-end core, a row of its own for each goodput row: what one core of
    the client's end carries, whichever end limited the run."""
    out = []
    for r in rows:
        if r["row"].startswith("goodput ") and r.get("client_cpu", 0) > 0:
            way = r["row"].split()[1]
            e = {k: v for k, v in r.items() if k not in ("client_cpu", "server_cpu")}
            e.update(row="Mbit/s per client-end core " + way,
                     value=r["value"] / (r["client_cpu"] / 100))
            out.append(e)
    return out


def table(rows, pinned):
    rows = [r for r in rows if r["pinned"] == pinned]
    if not rows:
        return []
    rows = rows + efficiency(rows)
    names = list(dict.fromkeys(r["row"] for r in rows))
    names.sort(key=lambda n: ORDER.index(n) if n in ORDER else len(ORDER))
    rounds = sorted({r["round"] for r in rows})
    head = ["row"]
    for t in TUNNELS:
        head += ["%s median (min..max)" % TITLES[t],
                 "%s CPU %% client / %s" % (TITLES[t], "node" if t == "ours" else "server")]
    head += ["ours / %s" % TITLES[t] for t in OTHERS]
    out = ["### %s, %d round(s) alternated" % (pinned or "all cores", len(rounds)), "",
           "| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for name in names:
        got = collections.defaultdict(dict)
        for r in rows:
            if r["row"] == name:
                got[r["tunnel"]][r["round"]] = r
        cells = [name]
        for t in TUNNELS:
            rs = list(got[t].values())
            cells += [cell(rs), cpu_cell(rs)] if rs else ["n/a", ""]
        for t in OTHERS:
            cells.append(ratio([(got["ours"][n], got[t][n]) for n in rounds
                                if n in got["ours"] and n in got[t]]))
        out.append("| " + " | ".join(cells) + " |")
    return out + [""]


def per_round(rows):
    """The issue-style view: each round's goodput both ways and loaded RTTs, ours first."""
    keys = ("goodput up Mbit/s", "goodput down Mbit/s", "RTT under upload ms",
            "RTT under download ms")
    got = {(r["round"], r["tunnel"], r["row"]): r["value"] for r in rows}
    names = " / ".join(TITLES[t] for t in TUNNELS)
    over = " / ".join("ours over " + TITLES[t] for t in OTHERS)
    out = ["| round | up %s | down %s | up %s | down %s |"
           " RTT under upload ms %s | RTT under download ms %s |"
           % (names, names, over, over, names, names),
           "|---|---|---|---|---|---|---|"]
    for n in sorted({r["round"] for r in rows}):
        pinned = next(r["pinned"] for r in rows if r["round"] == n)
        v = {t: [got.get((n, t, k), float("nan")) for k in keys] for t in TUNNELS}
        cells = ["%d%s" % (n, " (%s)" % pinned if pinned else "")]
        for i in (0, 1):
            cells.append(" / ".join(fmt(v[t][i]) for t in TUNNELS))
        for i in (0, 1):
            cells.append(" / ".join(fmt(v["ours"][i] / v[t][i] if v[t][i] else float("nan"))
                                    for t in OTHERS))
        for i in (2, 3):
            cells.append(" / ".join(fmt(v[t][i]) for t in TUNNELS))
        out.append("| " + " | ".join(cells) + " |")
    return out + [""]


def summary(rows, pinned_label):
    return "\n".join(table(rows, False) + table(rows, pinned_label) + per_round(rows))
