"""A client of the service's command channel, written from the wire form alone.

A message is one JSON object in indented form (four blanks per level, keys in ascending order)
followed by one more newline, so each ends in the three bytes "}\\n\\n", which the indented form
never holds anywhere else; there is no length prefix. Requests carry {"command", "params"},
answers and pushes {"command", "result"}. Every answer goes to every connection, with no request
id, so a client waits for the message it expects among whatever else arrives.

The channel is a Unix stream socket in the service's runtime folder: XOQ_RUNTIME_DIR when set,
else <XOQ_DATA_ROOT>/YaltoVPN/run when a data root is set, else /run/YaltoVPN.
"""
import ctypes
import json
import os
import select
import socket
import time

from xoqrig import waits

TERMINATOR = b"}\n\n"
CLONE_NEWNET = 0x40000000
SOCKET_NAME = "YaltoVPNService.sock"


def channel_path(data_root=None, environ=None):
    """Where a service with this data root (or environment) listens."""
    env = os.environ if environ is None else environ
    if data_root is None:
        if env.get("XOQ_RUNTIME_DIR"):
            return os.path.join(env["XOQ_RUNTIME_DIR"], SOCKET_NAME)
        data_root = env.get("XOQ_DATA_ROOT") or None
    folder = os.path.join(data_root, "YaltoVPN", "run") if data_root else "/run/YaltoVPN"
    return os.path.join(folder, SOCKET_NAME)


def connect_channel(path=None, timeout=waits.hang_bound()):
    """A connection to the command channel at path (by default where the environment says)."""
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(timeout)
    try:
        sock.connect(path or channel_path())
    except OSError:
        sock.close()
        raise
    return sock


def frame(doc):
    """The bytes of one message: the document in indented form and one more newline."""
    return (json.dumps(doc, indent=4, sort_keys=True, ensure_ascii=False) + "\n\n").encode()


def encode(command, params=None):
    """The bytes of one request."""
    doc = {"command": command}
    if params is not None:
        doc["params"] = params
    return frame(doc)


def encode_result(command, result):
    """The bytes of one answer or push, as the service sends them."""
    return frame({"command": command, "result": result})


class Cutter:
    """Cuts a byte stream into messages at each terminator; keeps the unfinished tail."""

    def __init__(self):
        self.buffer = b""

    def feed(self, data):
        self.buffer += data
        out = []
        while True:
            at = self.buffer.find(TERMINATOR)
            if at < 0:
                return out
            out.append(self.buffer[: at + 2])
            self.buffer = self.buffer[at + 3:]


def _setns(fd):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.setns(fd, CLONE_NEWNET) != 0:
        err = ctypes.get_errno()
        raise OSError(err, os.strerror(err))


def connect_in_netns(netns, address, port, timeout=5.0):
    """A TCP connection made from inside a named network namespace (the socket keeps it)."""
    own = os.open("/proc/self/ns/net", os.O_RDONLY)
    target = os.open("/run/netns/" + netns, os.O_RDONLY) if netns else None
    try:
        if target is not None:
            _setns(target)
        try:
            sock = socket.create_connection((address, port), timeout=timeout)
        finally:
            if target is not None:
                _setns(own)
    finally:
        os.close(own)
        if target is not None:
            os.close(target)
    return sock


class ChannelClosed(Exception):
    pass


class Client:
    """One connection to the service. Messages received are kept in arrival order in `seen`;
    `expect` waits for the first not yet taken that a predicate accepts."""

    def __init__(self, path=None, timeout=waits.hang_bound(), sock=None):
        self.sock = sock or connect_channel(path, timeout)
        self.sock.setblocking(False)
        self.cutter = Cutter()
        self.seen = []
        self.taken = 0
        self.closed = False
        self.bad = []

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def send_raw(self, data):
        self.sock.sendall(data)

    def send(self, command, params=None):
        self.send_raw(encode(command, params))

    def send_with_file(self, command, params, fd):
        """One request with the open file fd passed beside it, on the frame's last byte, as the
        window passes its log."""
        data = encode(command, params)
        self.sock.setblocking(True)
        try:
            self.sock.sendall(data[:-1])
            socket.send_fds(self.sock, [data[-1:]], [fd])
        finally:
            self.sock.setblocking(False)

    def pump(self, wait):
        """Reads what arrives within wait seconds (at least one read attempt)."""
        deadline = time.monotonic() + wait
        while True:
            left = max(0.0, deadline - time.monotonic())
            ready, _, _ = select.select([self.sock], [], [], left)
            if ready:
                try:
                    data = self.sock.recv(65536)
                except (ConnectionResetError, BlockingIOError):
                    data = b""
                if not data:
                    self.closed = True
                    return
                for raw in self.cutter.feed(data):
                    try:
                        msg = json.loads(raw.decode())
                    except ValueError:
                        self.bad.append(raw)
                        continue
                    self.seen.append(msg)
            if time.monotonic() >= deadline:
                return

    def expect(self, pred, timeout, what="a message", step=0.2):
        """The first message after the last one taken that pred accepts, waiting up to timeout
        seconds and looking again every step seconds (a step that is short makes the wait
        itself a measurement); the messages skipped on the way count as read. AssertionError
        on time-out."""
        deadline = time.monotonic() + timeout
        while True:
            for i in range(self.taken, len(self.seen)):
                if pred(self.seen[i]):
                    self.taken = i + 1
                    return self.seen[i]
            left = deadline - time.monotonic()
            if left <= 0 or self.closed:
                tail = json.dumps(self.seen[self.taken:][-12:], indent=None)
                raise AssertionError(
                    "no %s within %.1f s%s; unread: %s"
                    % (what, timeout, " (channel closed)" if self.closed else "", tail))
            self.pump(min(left, step))

    def wait_closed(self, timeout):
        deadline = time.monotonic() + timeout
        while not self.closed and time.monotonic() < deadline:
            self.pump(min(0.2, deadline - time.monotonic()))
        return self.closed

    # Shapes of the messages a window receives.
    @staticmethod
    def is_state(name, value=None):
        def pred(m):
            r = m.get("result")
            return (m.get("command") == "get states" and isinstance(r, dict)
                    and r.get("state_name") == name and (value is None or r.get("state") == value))
        return pred

    @staticmethod
    def is_result(command, key=None):
        def pred(m):
            r = m.get("result")
            return m.get("command") == command and isinstance(r, dict) and (key is None or key in r)
        return pred

    def states(self, timeout=waits.hang_bound()):
        """Asks "get states"; the indicators by name, and the user request."""
        self.taken = len(self.seen)
        self.send("get states")
        got = {}
        while True:
            m = self.expect(self.is_result("get states", "state_name"), timeout, "states")
            got[m["result"]["state_name"]] = m["result"]["state"]
            if m["result"]["state_name"] == "user_request_state":
                return got

    def stats(self):
        """The latest "stats" push as numbers, or None."""
        for m in reversed(self.seen):
            r = m.get("result")
            if m.get("command") == "stats" and isinstance(r, dict) and "read_bytes" in r:
                return {k: int(r[k]) for k in ("read_bytes", "write_bytes", "read_package",
                                               "write_package")}
        return None
