#!/usr/bin/env python3
"""A stand-in for the VPN service on the command channel, written apart from the program's own
command classes: indented JSON documents, each followed by one more newline; "params" from the
window, "result" from the service.

Usage: fake_service.py SOCKET. Prints the socket once it listens, then serves one window at a time.
Lines on stdin steer it: "drop" lets every indicator fall as a lost VPN would; "lose stream" lets
the stream fall and the tunnel wait, as a service reconnecting to its node reports, "retry" opens
the stream again as its next attempt does, and "regain stream" brings both back; "resume" logs in
and opens the stream of its own accord, as a restarted service that had been connected does; "give
up" answers the connection with the error of a node no longer tried; "refuse login" makes every
Connect after it end as one whose node refuses the account (the session up, then the node's refusal
of its condition, then all down); "resuming beta" (after "down") makes the service back answer the
window's states as one that resumes a Connect to the second server, told by address and port; "fail
over" loses the stream, then names the second server as the one the service connected to by itself
and regains the stream; "login unanswered" and "control server away" make every Connect after it
end with the error of a sign-in the control server never answered, or of a control server that
refused the key exchange; "list refused" and "list not found" answer the servers list as a service
whose control server refused the connection or whose host name was not found (the network error's
number beside the toolkit's text, which names the host); "down" ends the window's connection and
stops listening, as a killed service would, and "up" listens again on the same socket as a freshly
started one. With FAKE_LIST_AWAY=N every servers list request is answered with N refusals, as a
service whose control server is away answers once for each of N windows it serves. With
FAKE_EMPTY_LIST=1 in its environment it has no servers to offer; with FAKE_SILENT_CONNECT=1 a
connect request gets no answer, so it stays pending. A bug report is stored as number 4711, and a
sign-up is answered "Check your mail" (with FAKE_SILENT_SIGN_UP=1 not at all). A command "mark N"
is answered at once with an empty result: a test's sign that all before it was done.
"""
import asyncio
import json
import os
import sys

# The framing is the end-to-end tests' client's, so both stand-ins speak the channel one way.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))
from xoqrig.cmdchannel import Cutter, encode_result  # noqa: E402

INDICATORS = ("session", "stream", "tunnel")
SERVERS = [
    {"Address": "10.9.0.1", "Address6": "", "Port": 4433, "Name": "Alpha", "Location": "GERMANY"},
    {"Address": "localhost", "Address6": "", "Port": 4434, "Name": "Beta", "Location": "FRANCE"},
]


class Service:
    def __init__(self):
        self.states = {name: "false" for name in INDICATORS}
        self.writer = None
        self.refuses_login = False
        # The error every Connect ends with after "login unanswered" or "control server away".
        self.connect_error = None
        # The server a service restarted with the user's Connect goes to ("resuming beta").
        self.resuming = None

    def send(self, command, result):
        self.writer.write(encode_result(command, result))

    def push_state(self, name, state):
        self.states[name] = state
        self.send("get states", {"state_name": name, "state": state})

    def all_states(self):
        for name in INDICATORS:
            self.send("get states", {"state_name": name, "state": self.states[name]})

    def handle(self, msg):
        cmd = msg.get("command")
        # The window sends its server choice as a "result", as the service sends its own.
        params = msg.get("params") or msg.get("result") or {}
        print("got", cmd, json.dumps(params, sort_keys=True), flush=True)
        if cmd == "get states":
            self.all_states()
            if self.resuming:
                # As the service tells a window at once where its Connect goes: by address and
                # port, before any list has named the node.
                self.send("send server data", {"address": self.resuming["Address"],
                                               "port": self.resuming["Port"]})
                self.resume()
        elif cmd == "get user data":
            self.send(cmd, {"user": "", "password": "", "address": "", "port": 0})
        elif cmd == "tap driver":
            self.send(cmd, {"value": "ok"})
        elif cmd == "get servers list" and os.environ.get("FAKE_LIST_AWAY"):
            for _ in range(int(os.environ["FAKE_LIST_AWAY"])):
                self.list_refused()
        elif cmd == "get servers list":
            empty = os.environ.get("FAKE_EMPTY_LIST") == "1"
            self.send(cmd, {"servers": [] if empty else SERVERS})
        elif cmd == "get news":
            self.send(cmd, {"news_list": []})
        elif cmd == "connection" and params.get("action") == "Connect":
            if os.environ.get("FAKE_SILENT_CONNECT") == "1":
                return
            if self.refuses_login:
                self.refuse()
                return
            if self.connect_error:
                self.fail_connect()
                return
            for name in INDICATORS:
                self.push_state(name, "true")
        elif cmd == "connection" and params.get("action") == "Disconnect":
            self.drop()
        elif cmd == "send bug report":
            if os.environ.get("FAKE_SILENT_BUG_REPORT") == "1":
                return
            self.send(cmd, {"bugreport_answer": "Bug report #4711 saved successfully"})
        elif cmd.startswith("mark "):
            # A test's mark, answered behind everything asked before it.
            self.send(cmd, {})
        elif cmd == "send sign up request":
            if os.environ.get("FAKE_SILENT_SIGN_UP") == "1":
                return
            self.send(cmd, {"sign_up_answer": "Check your mail"})

    def drop(self):
        for name in reversed(INDICATORS):
            self.push_state(name, "false")

    def lose_stream(self):
        self.push_state("stream", "false")
        self.push_state("tunnel", "true_to_false")

    def retry(self):
        self.push_state("stream", "false_to_true")

    def resume(self):
        self.push_state("session", "false_to_true")
        self.push_state("session", "true")
        self.push_state("stream", "false_to_true")

    def give_up(self):
        self.send("connection", {"error": {"code": 6543, "message": "The server is not available"}})

    def refuse_login(self):
        self.refuses_login = True

    def login_unanswered(self):
        self.connect_error = (-31000, "No answer from the control server")

    def control_server_away(self):
        self.connect_error = (6544, "Connection refused")

    def fail_over(self):
        # The node is gone: the service reconnects on the next server of its list by itself and
        # says so, as it does once the new tunnel's configuration is in.
        self.lose_stream()
        other = SERVERS[1]
        self.send("send server data", {"address": other["Address"], "address6": "",
                                       "port": other["Port"], "name": other["Name"],
                                       "location": other["Location"]})
        self.regain_stream()

    def fail_connect(self):
        self.push_state("session", "false_to_true")
        code, message = self.connect_error
        self.send("connection", {"error": {"code": code, "message": message}})
        self.push_state("session", "false")

    def refuse(self):
        for state in ("false_to_true", "true"):
            self.push_state("session", state)
        self.push_state("stream", "false_to_true")
        self.send("connection", {"error": {
            "code": -1025, "message": "Error TX_COND_NO_COND_OUT: service can't be provided"}})
        self.drop()

    def list_failed(self, message, network_error):
        self.send("get servers list", {"error": {"code": -32002, "message": message,
                                                 "network_error": network_error}})

    def list_refused(self):
        self.list_failed("Connection refused", 1)

    def list_not_found(self):
        self.list_failed("Host yaltovpn.example not found", 3)

    def regain_stream(self):
        for state in ("false_to_true", "true"):
            self.push_state("stream", state)
        self.push_state("tunnel", "true")

    async def serve(self, reader, writer):
        self.writer = writer
        cutter = Cutter()
        while True:
            data = await reader.read(65536)
            if not data:
                break
            for message in cutter.feed(data):
                self.handle(json.loads(message))
            await writer.drain()
        self.writer = None


async def listen(service):
    # A socket left behind by the last "down" is replaced, as the service replaces its own.
    return await asyncio.start_unix_server(service.serve, sys.argv[1])


async def steer(service, server):
    """The server in use at the end; "down" and "up" replace it."""
    loop = asyncio.get_running_loop()
    pushes = {"drop": Service.drop, "lose stream": Service.lose_stream,
              "regain stream": Service.regain_stream, "give up": Service.give_up,
              "retry": Service.retry, "resume": Service.resume,
              "list refused": Service.list_refused, "list not found": Service.list_not_found,
              "refuse login": Service.refuse_login,
              "login unanswered": Service.login_unanswered,
              "control server away": Service.control_server_away,
              "fail over": Service.fail_over}
    while True:
        line = (await loop.run_in_executor(None, sys.stdin.readline))
        if not line:
            return server
        line = line.strip()
        if line in pushes and service.writer:
            pushes[line](service)
            await service.writer.drain()
        elif line == "down" and server:
            if service.writer:
                service.writer.close()
            server.close()
            await server.wait_closed()
            server = None
            service.__init__()
            print("down", flush=True)
        elif line == "resuming beta":
            service.resuming = SERVERS[1]
        elif line == "up" and not server:
            server = await listen(service)
            print("up", flush=True)


async def main():
    service = Service()
    server = await listen(service)
    print(sys.argv[1], flush=True)
    server = await steer(service, server)
    if server:
        server.close()


if __name__ == "__main__":
    asyncio.run(main())
