"""What leaves a namespace's link while a fast sender runs behind the tunnel.

usage: wire_watch.py capture IFACE SECONDS          every IP frame IFACE sends, one JSON per line
                                                    (with its time, "t")
       wire_watch.py send ADDR PORT RATE SECONDS    numbered UDP datagrams at RATE a second
       wire_watch.py sink ADDR PORT SECONDS         arrival time, number and source of each one
       wire_watch.py dns ADDR ANSWER SECONDS        a name server on ADDR's port 53 that answers
                                                    every A query with ANSWER; the time and
                                                    source of each query
       wire_watch.py bulk-send ADDR PORT SECONDS    one TCP connection that sends as fast as it
                                                    is taken, again after a loss
       wire_watch.py bulk-sink ADDR PORT SECONDS    the arrival time and size of each read
       wire_watch.py burst ADDR PORT COUNT WAY [IFACE]
                                                    COUNT numbered datagrams to ADDR (either
                                                    family), the socket naming IFACE as WAY says:
                                                    plain, bindtodevice, pktinfo or unicast_if;
                                                    how many the kernel took

Each mode prints "ready" once it runs and its findings when SIGTERM or its SECONDS end it, so it
stops by itself. The datagrams carry a readable marker, so a copy seen on the link is plainly one
that left in clear.
"""
import ipaddress
import json
import selectors
import signal
import socket
import struct
import sys
import time

MARKER = b"CLEAR-TEXT-PROBE"
ETH_P_ALL = 0x0003
PACKET_OUTGOING = 4
ETH_IPV4 = 0x0800
ETH_IPV6 = 0x86DD


class Stop:
    def __init__(self, seconds):
        self.deadline = time.monotonic() + seconds
        self.asked = False
        signal.signal(signal.SIGTERM, self.ask)

    def ask(self, *_):
        self.asked = True

    def __bool__(self):
        return self.asked or time.monotonic() >= self.deadline


def describe_ipv4(frame):
    ip = frame[14:]
    if len(ip) < 20:
        return {"family": 4, "short": True}
    ihl = (ip[0] & 0x0F) * 4
    proto = ip[9]
    out = {"family": 4, "src": socket.inet_ntoa(ip[12:16]), "dst": socket.inet_ntoa(ip[16:20]),
           "proto": proto}
    if proto in (socket.IPPROTO_TCP, socket.IPPROTO_UDP) and len(ip) >= ihl + 4:
        out["sport"], out["dport"] = struct.unpack("!HH", ip[ihl:ihl + 4])
    out["marker"] = MARKER in ip
    return out


def describe_ipv6(frame):
    ip = frame[14:]
    if len(ip) < 40:
        return {"family": 6, "short": True}
    return {"family": 6, "src": str(ipaddress.IPv6Address(ip[8:24])),
            "dst": str(ipaddress.IPv6Address(ip[24:40])), "proto": ip[6],
            "marker": MARKER in ip}


def listening(sock, where, seconds):
    """sock bound with room for bursts and a short wait, so a stop is seen within 0.2 s."""
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
    sock.bind(where)
    sock.settimeout(0.2)
    stop = Stop(seconds)
    print("ready", flush=True)
    return stop


def capture(iface, seconds):
    sock = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_ALL))
    stop = listening(sock, (iface, 0), seconds)
    seen = []
    while not stop:
        try:
            frame, addr = sock.recvfrom(65535)
        except (socket.timeout, InterruptedError):
            continue
        except OSError:
            # The link went down under the socket (ENETDOWN); it reads again once it is up.
            time.sleep(0.05)
            continue
        if addr[2] != PACKET_OUTGOING or len(frame) < 14:
            continue
        kind = struct.unpack("!H", frame[12:14])[0]
        if kind == ETH_IPV4:
            item = describe_ipv4(frame)
        elif kind == ETH_IPV6:
            item = describe_ipv6(frame)
        else:
            continue
        # The test's clock, so that frames of a moment the user chose to be unprotected can be
        # told from the others.
        item["t"] = time.monotonic()
        seen.append(item)
    for item in seen:
        print(json.dumps(item))


def send(addr, port, rate, seconds):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    stop = Stop(seconds)
    interval = 1.0 / rate
    print("ready", flush=True)
    seq = 0
    sent = 0
    next_at = time.monotonic()
    while not stop:
        try:
            sock.sendto(MARKER + b" %d" % seq, (addr, port))
            sent += 1
        except OSError:
            pass  # no route for a moment: the datagram is lost, never sent elsewhere
        seq += 1
        next_at += interval
        pause = next_at - time.monotonic()
        if pause > 0:
            time.sleep(pause)
    print(json.dumps({"numbered": seq, "sent": sent}))


def datagrams(addr, port, seconds):
    """The socket bound to addr's port and each datagram with its sender, until stopped."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    stop = listening(sock, (addr, port), seconds)
    while not stop:
        try:
            data, peer = sock.recvfrom(2048)
        except (socket.timeout, InterruptedError):
            continue
        yield sock, data, peer


def sink(addr, port, seconds):
    got = []
    for _, data, peer in datagrams(addr, port, seconds):
        if data.startswith(MARKER):
            got.append([time.monotonic(), int(data.split()[-1]), peer[0]])
    for item in got:
        print(json.dumps(item))


def dns(addr, answer, seconds):
    got = []
    for sock, query, peer in datagrams(addr, 53, seconds):
        if len(query) < 12:
            continue
        # The question is the query's first after its 12-byte header: a name, a type, a class.
        end = 12
        while end < len(query) and query[end] != 0:
            end += query[end] + 1
        question = query[12:end + 5]
        qtype = struct.unpack("!H", query[end + 1:end + 3])[0] if end + 3 <= len(query) else 0
        got.append([time.monotonic(), peer[0]])
        answers = 1 if qtype == 1 else 0
        reply = query[:2] + struct.pack("!HHHHH", 0x8180, 1, answers, 0, 0) + question
        if answers:
            reply += (struct.pack("!HHHIH", 0xC00C, 1, 1, 60, 4) + socket.inet_aton(answer))
        sock.sendto(reply, peer)
    for item in got:
        print(json.dumps(item))


def bulk_send(addr, port, seconds):
    stop = Stop(seconds)
    print("ready", flush=True)
    block = MARKER + b"." * 16368
    connections = 0
    while not stop:
        try:
            sock = socket.create_connection((addr, port), timeout=1)
            connections += 1
            sock.settimeout(0.2)
            while not stop:
                try:
                    sock.send(block)
                except socket.timeout:
                    continue
        except OSError:
            time.sleep(0.2)
    print(json.dumps({"connections": connections}))


def bulk_sink(addr, port, seconds):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    stop = listening(server, (addr, port), seconds)
    server.listen(4)
    watch = selectors.DefaultSelector()
    watch.register(server, selectors.EVENT_READ)
    got = []
    while not stop:
        for key, _ in watch.select(timeout=0.2):
            if key.fileobj is server:
                watch.register(server.accept()[0], selectors.EVENT_READ)
                continue
            try:
                data = key.fileobj.recv(1 << 20)
            except OSError:
                data = b""
            if not data:
                watch.unregister(key.fileobj)
                key.fileobj.close()
                continue
            got.append([time.monotonic(), len(data)])
    for item in got:
        print(json.dumps(item))


SO_BINDTODEVICE = 25
IP_PKTINFO = 8
IP_UNICAST_IF = 50
IPV6_UNICAST_IF = 76


def burst(addr, port, count, way, iface=None):
    """Datagrams from a socket that names its own way out, as any local user may."""
    family = socket.AF_INET6 if ":" in addr else socket.AF_INET
    sock = socket.socket(family, socket.SOCK_DGRAM)
    index = socket.if_nametoindex(iface) if iface else 0
    ancillary = []
    if way == "bindtodevice":
        sock.setsockopt(socket.SOL_SOCKET, SO_BINDTODEVICE, iface.encode())
    elif way == "unicast_if":
        if family == socket.AF_INET:
            # The option takes the index in network order for IPv4.
            sock.setsockopt(socket.IPPROTO_IP, IP_UNICAST_IF, struct.pack("!I", index))
        else:
            sock.setsockopt(socket.IPPROTO_IPV6, IPV6_UNICAST_IF, struct.pack("@i", index))
    elif way == "pktinfo":
        # struct in_pktinfo: the interface, the source (any), the destination (unused).
        ancillary = [(socket.IPPROTO_IP, IP_PKTINFO, struct.pack("@i4s4s", index, bytes(4),
                                                                 bytes(4)))]
    print("ready", flush=True)
    sent = 0
    errors = []
    for seq in range(count):
        try:
            sock.sendmsg([MARKER + b" %d" % seq], ancillary, 0, (addr, port))
            sent += 1
        except OSError as e:
            errors.append(e.errno)
    print(json.dumps({"way": way, "sent": sent, "errors": errors}))


def main():
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "capture":
        capture(args[0], float(args[1]))
    elif mode == "send":
        send(args[0], int(args[1]), float(args[2]), float(args[3]))
    elif mode == "sink":
        sink(args[0], int(args[1]), float(args[2]))
    elif mode == "dns":
        dns(args[0], args[1], float(args[2]))
    elif mode == "bulk-send":
        bulk_send(args[0], int(args[1]), float(args[2]))
    elif mode == "bulk-sink":
        bulk_sink(args[0], int(args[1]), float(args[2]))
    elif mode == "burst":
        burst(args[0], int(args[1]), int(args[2]), args[3], args[4] if len(args) > 4 else None)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
