#!/usr/bin/env python3
"""The package's postrm, run for `remove` in a network namespace of its own where a service that
was killed left its guard behind: policy rules and routes of the service's route protocol, its
routing table, and the packet filter's table. Everything of the guard goes; the rules, routes
and filter tables of others stay. The numbers are the build's (its CMakeCache.txt), put into
debian/postrm as debian/rules puts them; the commands of debhelper's snippets are stubbed, so
nothing outside the namespace is touched.

usage: check_postrm.py SOURCE_DIR BUILD_DIR   (exit 0 passed, 1 failed, 77 skipped)
"""
import os
import shutil
import subprocess
import sys

from package_checks import cache_value, run_check

SKIP = 77


def run(argv, check=True):
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       timeout=60)
    if check and r.returncode != 0:
        raise AssertionError("%s: %s%s" % (" ".join(argv), r.stdout, r.stderr))
    return r.stdout


def state(ns, nft):
    """Rules, routes of every table and filter tables, as text to compare."""
    out = []
    for family in ("-4", "-6"):
        out += run(["ip", "-n", ns, family, "rule", "show"]).splitlines()
        out += run(["ip", "-n", ns, family, "route", "show", "table", "all"]).splitlines()
    if nft:
        out += run(["ip", "netns", "exec", ns, "nft", "list", "tables"]).splitlines()
    return sorted(line.strip() for line in out if line.strip())


def plant(ns, steps):
    for step in steps:
        run(["ip", "-n", ns] + step.split())


def check(work, source, build, ns):
    try:
        return check_in(work, source, build, ns)
    finally:
        subprocess.run(["ip", "netns", "del", ns], stderr=subprocess.DEVNULL, timeout=60)


def check_in(work, source, build, ns):
    names = ("XOQ_ROUTE_PROTOCOL", "XOQ_GUARD_TABLE", "XOQ_GUARD_PRIORITY")
    protocol, table, priority = (cache_value(build, name) for name in names)
    if None in (protocol, table, priority):
        return ["the build's cache lacks one of %s" % (names,)]
    priority = int(priority)
    with open(os.path.join(source, "debian", "postrm")) as f:
        script = (f.read().replace("#XOQ_ROUTE_PROTOCOL#", protocol)
                  .replace("#XOQ_GUARD_TABLE#", table)
                  .replace("#XOQ_DATA_ROOT#", os.path.join(work, "data")))
    postrm = os.path.join(work, "postrm")
    with open(postrm, "w") as f:
        f.write(script)
    # debhelper's snippets reload systemd's units; here they reach nothing.
    stubs = os.path.join(work, "stubs")
    os.mkdir(stubs)
    for name in ("systemctl", "deb-systemd-helper", "deb-systemd-invoke"):
        with open(os.path.join(stubs, name), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(stubs, name), 0o755)
    nft = shutil.which("nft") is not None

    run(["ip", "netns", "add", ns])
    # No link-local addresses: the kernel adds them (and their local routes) whenever it gets
    # to it, so one could land between the two snapshots and read as something the postrm left.
    plant(ns, ["link set lo up", "link add x0 type veth peer name x1",
               "link set x0 addrgenmode none", "link set x1 addrgenmode none", "link set x0 up",
               "link set x1 up", "addr add 10.77.0.2/24 dev x0",
               "route add default via 10.77.0.1",
               # Others' rules and routes, some of a table or priority next to the guard's.
               "route add 10.88.0.0/24 via 10.77.0.1 proto static",
               "route add default via 10.77.0.1 table 100",
               "rule add pref %d lookup 100" % (priority - 1),
               "-6 rule add pref %d lookup 100" % (priority + 3)])
    if nft:
        run(["ip", "netns", "exec", ns, "nft", "add", "table", "inet", "others"])
    before = state(ns, nft)
    # The guard as a killed service leaves it, and a route of the service's on the link.
    plant(ns, ["rule add pref %d to 10.77.0.0/24 lookup main protocol %s" % (priority, protocol),
               "rule add pref %d lookup %s protocol %s" % (priority + 1, table, protocol),
               "-6 rule add pref %d unreachable protocol %s" % (priority + 2, protocol),
               "route add unreachable default table %s proto %s metric 4294967295"
               % (table, protocol),
               "route add default dev x0 table %s" % table,
               "-6 route add unreachable default table %s" % table,
               "route add 10.99.0.9 via 10.77.0.1 proto %s" % protocol])
    if nft:
        run(["ip", "netns", "exec", ns, "nft", "add", "table", "inet", "yaltovpn"])
    raised = state(ns, nft)
    if raised == before:
        return ["the planted guard is not seen"]
    env = dict(os.environ, PATH=stubs + ":" + os.environ.get("PATH", "/usr/bin:/bin"))
    r = subprocess.run(["ip", "netns", "exec", ns, "sh", "-e", postrm, "remove"], env=env,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
    failures = []
    if r.returncode != 0:
        failures.append("postrm remove exited %d:\n%s" % (r.returncode, r.stdout))
    after = state(ns, nft)
    if after != before:
        failures.append("after postrm remove:\n  left: %r\n  gone: %r"
                        % (sorted(set(after) - set(before)), sorted(set(before) - set(after))))
    return failures


def main(source, build):
    if os.geteuid() != 0:
        print("skipped: needs root to make a network namespace; CI runs it as root")
        return SKIP
    return run_check(check, "xoq-postrm-", source, build, "xoqpr%d" % os.getpid())


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
