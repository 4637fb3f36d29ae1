"""The window's side of the command channel of a service that runs in a container, run as a uid
inside the container's PID namespace (`nsenter -t LEADER -p`), where the service can tell who
connected. The socket is reached through the container's root as root, by a folder opened
before the uid is taken (the container's root is root's alone to enter); the connection itself is
made as the uid.

usage: as_user.py LEADER UID states
       as_user.py LEADER UID connect ADDRESS PORT USER PASSWORD   the user's Connect; waits for
                                                                   the tunnel
       as_user.py LEADER UID disconnect                            the user's Disconnect; waits
                                                                   for every indicator false
Prints one JSON line: {"ok": bool, "states": {...}, "error": text}; exit 0 when ok.
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "pylib"))
from xoqrig import cmdchannel, waits  # noqa: E402

is_state = cmdchannel.Client.is_state
LINKS = ("session", "stream", "tunnel")


def connect_as(leader, uid):
    folder = os.open("/proc/%d/root/run/YaltoVPN" % leader, os.O_PATH | os.O_DIRECTORY)
    os.setgroups([])
    os.setgid(uid)
    os.setuid(uid)
    return cmdchannel.Client("/proc/self/fd/%d/%s" % (folder, cmdchannel.SOCKET_NAME))


def all_false(ch, timeout):
    deadline = time.monotonic() + timeout
    got = {}
    while time.monotonic() < deadline:
        got = ch.states()
        if all(got.get(k, "false") == "false" for k in LINKS):
            return got
        time.sleep(0.3)
    raise AssertionError("indicators not all false after %.0f s: %r" % (timeout, got))


def main(argv):
    leader, uid, command = int(argv[1]), int(argv[2]), argv[3]
    out = {"ok": False, "states": {}, "error": ""}
    try:
        with connect_as(leader, uid) as ch:
            if command == "connect":
                address, port, user, password = argv[4:8]
                ch.send("connection", {"action": "Connect", "address": address,
                                       "port": int(port), "user": user, "password": password})
                ch.expect(is_state("tunnel", "true"), waits.hang_bound(60), "tunnel up")
            elif command == "disconnect":
                ch.send("connection", {"action": "Disconnect"})
                all_false(ch, waits.hang_bound(60))
            elif command != "states":
                raise AssertionError("unknown command " + command)
            out["states"] = ch.states()
            out["ok"] = True
    except (BrokenPipeError, ConnectionResetError) as e:
        out["error"] = "the service hung up on uid %d: %s" % (uid, e)
    except (OSError, AssertionError) as e:
        out["error"] = "%s: %s" % (type(e).__name__, e)
    print(json.dumps(out))
    return 0 if out["ok"] else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
