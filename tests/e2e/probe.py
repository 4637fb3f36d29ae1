"""Run as some user: `probe.py SOCKET` asks "get states" and tells what came of it, "answered",
"closed unanswered" or "open unanswered"; `probe.py SOCKET fire JSON` sends the request JSON
(an object with "command" and maybe "params") and hangs up at once, printing "sent", or
"refused" when the service hung up first; `probe.py SOCKET burst N` connects and hangs up N times
as fast as it can, printing how many of the connections were made; `probe.py SOCKET flood S` does
the same for S seconds; `probe.py SOCKET answers S` connects afresh every tenth of a second for S
seconds, asks "get states" each time and prints how many were answered, of how many, and the
longest wait for a connection and its answer in milliseconds; `probe.py SOCKET report TEXT
[FILE]` sends a bug report with TEXT, FILE (opened by this user) passed open beside it as the
window passes its log, and prints the service's answer; `probe.py SOCKET hold S` asks "get
states", prints "answered" once it is, then "closed" when the service hangs up within S seconds,
else "open"."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))
from xoqrig import cmdchannel  # noqa: E402

path = sys.argv[1]


def hang_ups(more):
    """Connects and hangs up while more() says so; how many of the connections were made."""
    made = 0
    while more():
        try:
            cmdchannel.connect_channel(path).close()
            made += 1
        except OSError:
            pass
    return made


if sys.argv[2:3] == ["burst"]:
    left = [int(sys.argv[3])]

    def one_more():
        left[0] -= 1
        return left[0] >= 0

    print(hang_ups(one_more))
    sys.exit(0)
if sys.argv[2:3] == ["flood"]:
    end = time.monotonic() + float(sys.argv[3])
    print(hang_ups(lambda: time.monotonic() < end))
    sys.exit(0)
if sys.argv[2:3] == ["answers"]:
    answered = asked = 0
    longest = 0.0
    end = time.monotonic() + float(sys.argv[3])
    while time.monotonic() < end:
        began = time.monotonic()
        asked += 1
        try:
            # A blocking connect waits for room in a full backlog, as the window's does.
            sock = cmdchannel.connect_channel(path, None)
            with cmdchannel.Client(sock=sock) as ch:
                ch.send("get states")
                ch.expect(cmdchannel.Client.is_result("get states"), 60, step=0.01)
            answered += 1
        except (AssertionError, OSError):
            pass
        longest = max(longest, time.monotonic() - began)
        time.sleep(0.1)
    print(answered, asked, int(longest * 1000))
    sys.exit(0)
if sys.argv[2:3] == ["report"]:
    params = {"message": sys.argv[3]}
    with cmdchannel.Client(path) as ch:
        if len(sys.argv) > 4:
            fd = os.open(sys.argv[4], os.O_RDONLY | os.O_CLOEXEC)
            ch.send_with_file("send bug report", params, fd)
            os.close(fd)
        else:
            ch.send("send bug report", params)
        answer = ch.expect(cmdchannel.Client.is_result("send bug report"), 60)
        print(answer["result"]["bugreport_answer"])
    sys.exit(0)
if sys.argv[2:3] == ["hold"]:
    with cmdchannel.Client(path) as ch:
        ch.send("get states")
        ch.expect(cmdchannel.Client.is_result("get states"), 5)
        print("answered", flush=True)
        deadline = time.monotonic() + float(sys.argv[3])
        while not ch.closed and time.monotonic() < deadline:
            ch.pump(0.1)
        print("closed" if ch.closed else "open")
    sys.exit(0)
if sys.argv[2:3] == ["fire"]:
    request = json.loads(sys.argv[3])
    sock = cmdchannel.connect_channel(path)
    try:
        sock.sendall(cmdchannel.encode(request["command"], request.get("params")))
        print("sent")
    except (BrokenPipeError, ConnectionResetError):
        print("refused")
    sock.close()
    sys.exit(0)

with cmdchannel.Client(path) as ch:
    try:
        ch.send("get states")
    except OSError:
        # The service hung up before the request was out.
        print("closed unanswered")
        sys.exit(0)
    try:
        ch.expect(cmdchannel.Client.is_result("get states"), 5)
        print("answered")
    except (AssertionError, OSError):
        print("closed unanswered" if ch.closed else "open unanswered")
