"""The demo's main job (scripts/demo builds the programs first): the test node and the service in
namespaces of their own, then a connect, a ping and a transfer through the tunnel, the traffic
counters, a disconnect, and the namespaces removed again.

With a window program named, the service is connected once more and the window YaltoVPN starts in
the service's namespace, as the person behind sudo, showing that connection. XOQ_DEMO_WINDOW says
where: "display" (the default when DISPLAY is set: until the window is quit), "xvfb" (a headless
check under xvfb-run: the window must reach the connected state within a few seconds) or "no".
"""
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pylib"))

from xoqrig import cmdchannel, harness  # noqa: E402


def step(text):
    print("\n== " + text, flush=True)


def window_mode(window):
    mode = os.environ.get("XOQ_DEMO_WINDOW") or ("display" if os.environ.get("DISPLAY") else "no")
    if mode not in ("display", "xvfb", "no"):
        raise SystemExit("XOQ_DEMO_WINDOW must be display, xvfb or no, not %r" % mode)
    if not window:
        return "no"
    if mode == "no" and not os.environ.get("XOQ_DEMO_WINDOW"):
        print("demo: no DISPLAY, so no window (sudo --preserve-env=DISPLAY,XAUTHORITY make demo "
              "shows it; XOQ_DEMO_WINDOW=xvfb runs it headless)")
    if mode == "display" and not os.environ.get("DISPLAY"):
        # Said before the demo runs, not when the window is due at its end.
        raise SystemExit("XOQ_DEMO_WINDOW=display needs DISPLAY (sudo --preserve-env=DISPLAY,"
                         "XAUTHORITY make demo)")
    if mode == "xvfb" and shutil.which("xvfb-run") is None:
        raise SystemExit("XOQ_DEMO_WINDOW=xvfb needs xvfb-run (scripts/setup installs xvfb)")
    return mode


def demo_person():
    """The person running the demo: the one behind sudo, else whoever runs it."""
    name = os.environ.get("SUDO_USER")
    try:
        return pwd.getpwnam(name) if name else pwd.getpwuid(os.getuid())
    except KeyError:
        return pwd.getpwuid(os.getuid())


GUI_STATE_CONNECTED = "service_connected_serverConnected"


def window_log_shows(net, text):
    log_dir = os.path.join(net.data_root, "YaltoVPN", "log")
    for name in os.listdir(log_dir) if os.path.isdir(log_dir) else ():
        if name.startswith("YaltoVPNGUI"):
            with open(os.path.join(log_dir, name), errors="replace") as f:
                if text in f.read():
                    return True
    return False


def tail(path, lines=30):
    with open(path, errors="replace") as f:
        return "\n".join(f.read().splitlines()[-lines:])


def run_window(net, window, mode, person, ch):
    """The window in the service's namespace, as the demo's person, with a HOME and runtime
    folder of its own so that neither their settings nor a running instance are touched."""
    step("the window: YaltoVPN as %s, with the service connected again" % person.pw_name)
    ch.send("connection", {"action": "Connect", "address": harness.NODE, "port": 80,
                           "user": harness.ACCOUNT[0], "password": harness.ACCOUNT[1]})
    ch.expect(ch.is_state("tunnel", "true"), 30, "the tunnel up")
    private = tempfile.mkdtemp(prefix="xoq-demo-window-")
    try:
        home, runtime = os.path.join(private, "home"), os.path.join(private, "run")
        for folder in (private, home, runtime):
            os.makedirs(folder, 0o700, exist_ok=True)
            os.chown(folder, person.pw_uid, person.pw_gid)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
               "XDG_RUNTIME_DIR": runtime, "XOQ_DATA_ROOT": net.data_root,
               "LANG": os.environ.get("LANG", "C.UTF-8"), "USER": person.pw_name}
        argv = [window]
        if mode == "xvfb":
            argv = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -dpi 96"] + argv
            env["QT_QPA_PLATFORM"] = "xcb"
        else:
            env["DISPLAY"] = os.environ["DISPLAY"]
            xauth = os.environ.get("XAUTHORITY") or os.path.join(person.pw_dir, ".Xauthority")
            if os.path.exists(xauth):
                env["XAUTHORITY"] = xauth
        argv = ["ip", "netns", "exec", net.client, "setpriv", "--reuid=%d" % person.pw_uid,
                "--regid=%d" % person.pw_gid, "--init-groups"] + argv
        # The window logs at length; its output goes to a file, shown when it fails.
        out_path = os.path.join(net.tmp, "window.out")
        out = open(out_path, "w")
        proc = subprocess.Popen(argv, env=env, cwd=private, start_new_session=True, stdout=out,
                                stderr=subprocess.STDOUT)
        try:
            if mode == "xvfb":
                deadline = time.monotonic() + 20
                while time.monotonic() < deadline and proc.poll() is None:
                    if window_log_shows(net, GUI_STATE_CONNECTED):
                        break
                    time.sleep(0.3)
                shown = window_log_shows(net, GUI_STATE_CONNECTED)
                print("the window %s the connection" % ("shows" if shown else "does NOT show"))
                if proc.poll() is not None or not shown:
                    print("the window %s; its output (tail):\n%s" % (
                        "ended with %d" % proc.returncode if proc.poll() is not None
                        else "still runs", tail(out_path)))
                    return False
                return True
            print("quit the window (its tray menu, or Ctrl-C here) to end the demo")
            try:
                code = proc.wait()
            except KeyboardInterrupt:
                return True
            if code != 0:
                print("the window ended with %d; its output (tail):\n%s" % (code, tail(out_path)))
            return code == 0
        finally:
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGTERM)
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait(timeout=10)
            out.close()
    finally:
        shutil.rmtree(private, ignore_errors=True)


def main():
    service, testnode = (os.path.abspath(p) for p in sys.argv[1:3])
    window = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    mode = window_mode(window)
    person = demo_person()
    try:
        net = harness.Topology(service, testnode)
    except harness.Skip as e:
        print("demo: " + str(e))
        return 1
    ok = True
    with net:
        step("test node in namespace %s (%s, %s), service in %s"
             % (net.peer, harness.NODE, harness.NODE2, net.client))
        net.start_node()
        net.start_echo()
        net.write_settings()
        if mode != "no" and person.pw_uid != 0:
            # The window runs as that person, and the service only talks to root and them; the
            # window logs into the data root's log folder, below the demo's own folder.
            net.write_allowed_uid(person.pw_uid)
            os.chmod(net.tmp, 0o711)
        net.start_service()
        before = net.routes()
        print("routes before:\n  " + "\n  ".join(before))
        ch = net.client_channel()
        print("states:", ch.states())
        ch.send("get servers list")
        servers = ch.expect(ch.is_result("get servers list", "servers"), 10)["result"]["servers"]
        print("servers:", ", ".join("%s (%s)" % (s["Name"], s["Address"]) for s in servers))

        step("connect as demo account %r" % harness.ACCOUNT[0])
        started = time.monotonic()
        ch.send("connection", {"action": "Connect", "address": harness.NODE, "port": 80,
                               "user": harness.ACCOUNT[0], "password": harness.ACCOUNT[1]})
        ch.expect(ch.is_state("tunnel", "true"), 30, "the tunnel up")
        print("tunnel up after %.2f s; states: %s" % (time.monotonic() - started, ch.states()))
        print("routes while connected:\n  " + "\n  ".join(net.routes()))
        print("resolv.conf while connected: " + net.resolv().strip().replace("\n", " | "))
        ch.send("stats", {"stream": True})

        step("ping %s through the tunnel" % harness.TUNNEL_GATEWAY)
        print(net.in_client(["ping", "-n", "-c", "3", "-i", "0.3", harness.TUNNEL_GATEWAY])
              .stdout.rstrip())

        step("1 MB echoed by the service behind the node")
        sock = cmdchannel.connect_in_netns(net.client, harness.TUNNEL_GATEWAY,
                                           harness.ECHO_PORT, 10)
        with sock:
            sock.settimeout(10)
            greeting = sock.recv(100).decode().strip()
            payload = os.urandom(1 << 20)
            started = time.monotonic()
            sock.sendall(payload)
            back = b""
            while len(back) < len(payload):
                back += sock.recv(65536)
        print("echo service: %s; %d bytes back %s in %.2f s"
              % (greeting, len(back), "intact" if back == payload else "CHANGED",
                 time.monotonic() - started))
        ch.pump(1.0)
        print("traffic counters:", ch.stats())

        step("disconnect")
        ch.send("connection", {"action": "Disconnect"})
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            states = ch.states()
            if all(states.get(k, "false") == "false" for k in ("session", "stream", "tunnel")):
                break
            time.sleep(0.3)
        print("states:", states)
        after = net.routes()
        print("routes restored:", after == before, "; resolv.conf restored:",
              net.resolv() == harness.ORIGINAL_RESOLV)
        if mode != "no":
            ok = run_window(net, window, mode, person, ch)
            ch.send("connection", {"action": "Disconnect"})
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and any(
                    ch.states().get(k, "false") != "false"
                    for k in ("session", "stream", "tunnel")):
                time.sleep(0.3)
            print("disconnected again; routes restored:", net.routes() == before)
        ch.close()
        net.stop_service()
        step("cleaning up the namespaces")
    print("done" if ok else "done, but the window did not show the connection")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
