"""A relay on the path between the client and the node that knows no key: it passes every byte on
both ways, and on the node's stream connections it can change the frames it cannot read, as
someone on the path can.

usage: frame_relay.py LISTEN_ADDRESS LISTEN_PORT NODE_ADDRESS NODE_PORT

It prints "ready" once it listens, "stream N" when the Nth stream connection starts, and one line
for each change it made. It takes commands on its standard input, one a line, each acting on the
node's data frames (frames with a payload) of the stream connections from then on:

  flip-replay COUNT   flip bit 62 of the IV of the next frame and bit 63 of the one after it
                      (bits 30 and 31 of the sequence id, which the first cipher block holds),
                      then send again the COUNT frames that came before the first of them
  flip-each BIT AT    on every stream connection, flip bit BIT of the IV of its frame number AT
                      (counted from 1)

It ends on SIGTERM or when its standard input closes.
"""
import collections
import signal
import socket
import sys
import threading

SIGNATURE = bytes.fromhex("a09596a99e5cfbfa")
HEADER = 37
IV = 8

lock = threading.RLock()
streams = 0
# The pending flip-replay: how many frames to send again, and how far it has got.
replay = {"count": 0, "stage": 0}
flip_each = {"bit": -1, "at": 0}


def say(line):
    with lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def flipped(frame, bit):
    payload = bytearray(frame[HEADER:])
    payload[bit // 8] ^= 1 << (bit % 8)
    return frame[:HEADER] + bytes(payload)


class NodeToClient:
    """The frames of one stream connection, from the node to the client."""

    def __init__(self, client, number):
        self.client = client
        self.number = number
        self.buffer = b""
        self.in_header = True
        self.recorded = collections.deque(maxlen=64)
        self.data_frames = 0

    def feed(self, data):
        self.buffer += data
        if self.in_header:
            end = self.buffer.find(b"\r\n\r\n")
            if end < 0:
                return
            self.client.sendall(self.buffer[:end + 4])
            self.buffer = self.buffer[end + 4:]
            self.in_header = False
        while True:
            at = self.buffer.find(SIGNATURE)
            if at < 0 or len(self.buffer) - at < HEADER:
                return
            if at > 0:
                self.client.sendall(self.buffer[:at])
                self.buffer = self.buffer[at:]
            size = int.from_bytes(self.buffer[8:12], "little")
            if len(self.buffer) < HEADER + size:
                return
            frame = self.buffer[:HEADER + size]
            self.buffer = self.buffer[HEADER + size:]
            self.frame(frame, size)

    def frame(self, frame, size):
        if size < 2 * IV:
            self.client.sendall(frame)
            return
        self.data_frames += 1
        again = []
        with lock:
            if flip_each["bit"] >= 0 and self.data_frames == flip_each["at"]:
                frame = flipped(frame, flip_each["bit"])
                say("stream %d: flipped bit %d of frame %d"
                    % (self.number, flip_each["bit"], self.data_frames))
            elif replay["count"] and replay["stage"] == 0:
                replay["stage"] = 1
                replay["saved"] = list(self.recorded)[-replay["count"]:]
                frame = flipped(frame, 62)
            elif replay["count"] and replay["stage"] == 1:
                frame = flipped(frame, 63)
                again = replay["saved"]
                replay.update(count=0, stage=0, saved=[])
            else:
                self.recorded.append(frame)
        self.client.sendall(frame)
        if again:
            for old in again:
                self.client.sendall(old)
            say("stream %d: flipped bits 62 and 63, sent %d frames again"
                % (self.number, len(again)))


def pump(src, dst, handler=None):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            if handler:
                handler(data)
            else:
                dst.sendall(data)
    except OSError:
        pass
    for s in (src, dst):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(client, node_address):
    global streams
    try:
        node = socket.create_connection(node_address, timeout=10)
        node.settimeout(None)
        first = client.recv(65536)
    except OSError:
        client.close()
        return
    handler = None
    if first.startswith(b"POST /stream/"):
        with lock:
            streams += 1
            number = streams
        say("stream %d" % number)
        handler = NodeToClient(client, number).feed
    node.sendall(first)
    threading.Thread(target=pump, args=(client, node), daemon=True).start()
    threading.Thread(target=pump, args=(node, client, handler), daemon=True).start()


def commands():
    for line in sys.stdin:
        words = line.split()
        with lock:
            if words[:1] == ["flip-replay"] and len(words) == 2:
                replay.update(count=int(words[1]), stage=0, saved=[])
            elif words[:1] == ["flip-each"] and len(words) == 3:
                flip_each.update(bit=int(words[1]), at=int(words[2]))
            else:
                sys.stdout.write("bad " + line)
                sys.stdout.flush()
                continue
        say("ok " + line.strip())
    signal.raise_signal(signal.SIGTERM)


def main(argv):
    listen = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listen.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listen.bind((argv[1], int(argv[2])))
    listen.listen(16)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    threading.Thread(target=commands, daemon=True).start()
    say("ready")
    node_address = (argv[3], int(argv[4]))
    while True:
        client, _ = listen.accept()
        serve(client, node_address)


if __name__ == "__main__":
    main(sys.argv)
