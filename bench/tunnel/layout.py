"""The benchmark's two network namespaces, a pair of xoqrig.netns:

    client namespace  vc 198.18.0.1/30  <->  198.18.0.2/30 vs  server namespace
    tunnel inner addresses: client 198.19.0.1, server 198.19.0.2

Both ranges are the benchmarking range 198.18.0.0/15, held only by these namespaces; neither gets
a route out. The names carry the benchmark's pid, so parallel runs do not meet.
"""
import os
import time

from xoqrig import netns

CLIENT_LINK = "198.18.0.1"
SERVER_LINK = "198.18.0.2"
CLIENT_INNER = "198.19.0.1"
SERVER_INNER = "198.19.0.2"
# The client namespace's own resolver file: the service rewrites it while connected. The service
# sends the stream to its node through the old default gateway.
LAYOUT = netns.Layout(links=("vc", "vs"), client=[CLIENT_LINK + "/30"],
                      peer=[SERVER_LINK + "/30"], gateway=SERVER_LINK,
                      resolv="nameserver 198.18.0.53\n")


def pair(work, names=None):
    """names: the client and server namespaces when someone else made them (and deletes them);
    by default up() makes namespaces of its own."""
    tag = "xoqb%d" % os.getpid()
    client, server = names or (tag + "c", tag + "s")
    return netns.Pair(client, server, LAYOUT, work)


def wait_until(pred, timeout, step=0.002):
    """Polls pred every step seconds; the time it took in seconds, or None on time-out."""
    start = time.monotonic()
    while True:
        if pred():
            return time.monotonic() - start
        if time.monotonic() - start > timeout:
            return None
        time.sleep(step)
