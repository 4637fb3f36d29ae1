"""Run as some user: `probe.py SOCKET` asks "get states" and tells what came of it, "answered",
"closed unanswered" or "open unanswered"; `probe.py SOCKET fire JSON` sends the request JSON
(an object with "command" and maybe "params") and hangs up at once, printing "sent", or
"refused" when the service hung up first; `probe.py SOCKET burst N` connects and hangs up N times
as fast as it can, printing how many of the connections were made."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdchannel  # noqa: E402

path = sys.argv[1]
if sys.argv[2:3] == ["burst"]:
    made = 0
    for _ in range(int(sys.argv[3])):
        try:
            cmdchannel.connect_channel(path).close()
            made += 1
        except OSError:
            pass
    print(made)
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
