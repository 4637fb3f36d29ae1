"""The user's path through the real window: the test node and the real service in namespaces of the
test's own (the harness one folder up), then the window-side program in the client's namespace
under xvfb-run (xcb, Fusion, 96 dpi, a HOME and XDG_RUNTIME_DIR of its own). While the window shows
the connection, this driver sends a ping and a TCP echo through the tunnel and tells the window how
many bytes went, so the window can check that its counters follow. Connected a second time, the
driver kills the service, keeps it away until the window says it does not run, and starts it
again, and the window must follow each step.

usage: user_path.py [--dpi N | --carrier | --servers-away]    exit 0 passed, 1 failed, 77 skipped

--dpi N runs the window on a 2560 x 1600 screen of that density instead of 1280 x 1024 at 96 dpi;
its screenshots are then named gui_e2e_dpiN_<state>.
--carrier: the far end of the link goes down for 30 s while the window shows the connection, and
the window picks the other server meanwhile; then the link roams to another network. The service
runs on its defaults (no settings file).
--servers-away: three windows with the control server away, the service on its defaults; the
lines the service logs in a minute are counted.

XOQ_E2E_SERVICE, XOQ_E2E_TESTNODE and XOQ_GUI_E2E_WINDOW name the programs (the build sets them);
XOQ_GUI_E2E_LOCALE, when set, is the window's locale (ru_RU.UTF-8: the whole path in Russian, its
screenshots named gui_e2e_ru_<state>).
"""
import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "pylib"))

from xoqrig import cmdchannel, harness, waits  # noqa: E402

XVFB_SERVER_ARGS = "-screen 0 1280x1024x24 -dpi 96"
DENSE_SCREEN = "2560x1600x24"
ECHO_BYTES = 200000
STEP_TIMEOUT = 60
# As long as the carrier stays away, and how long the service's log is watched with the control
# server away: what the faults were found with, not scaled.
CARRIER_AWAY = 30
COUNT_SECONDS = 60
WINDOWS = 3
# Lines the service may log in that minute (the three windows together twice as many). Each
# request the three windows make is answered to all three, a few lines each; a window that asked
# again on every failure made the service write thousands a second.
LOG_LINES_BOUND = 400


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def xvfb_server_args(dpi):
    return XVFB_SERVER_ARGS if dpi is None else "-screen 0 %s -dpi %d" % (DENSE_SCREEN, dpi)


def window_env(net, home, runtime, handshake, dpi):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_RUNTIME_DIR": runtime,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XOQ_DATA_ROOT": net.data_root,
        "XOQ_GUI_E2E_DIR": handshake,
        "XOQ_GUI_E2E_USER": harness.ACCOUNT[0],
        "XOQ_GUI_E2E_PASSWORD": harness.ACCOUNT[1],
        "QT_QPA_PLATFORM": "xcb",
        # The window draws with the raster engine; a GL driver the xcb plugin would load where the
        # X server offers GLX, and unload at exit, leaves what it kept as a leak nobody can name.
        "QT_XCB_GL_INTEGRATION": "none",
        # No session bus: nothing of the desktop the test runs under may reach the window.
        "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(runtime, "no-bus"),
        "LANG": "C.UTF-8",
    }
    if dpi is not None:
        env["XOQ_GUI_E2E_SHOTS"] = "gui_e2e_dpi%d" % dpi
    # A run in another language: the window follows the locale its environment names.
    locale = os.environ.get("XOQ_GUI_E2E_LOCALE")
    if locale:
        env["LANG"] = env["LC_ALL"] = locale
        env["XOQ_GUI_E2E_SHOTS"] = "gui_e2e_" + locale.split("_")[0]
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    # Qt's xcb plugin keeps its screen objects until the process ends: theirs, not a leak of ours.
    env["LSAN_OPTIONS"] = ":".join(filter(None, (
        os.environ.get("LSAN_OPTIONS"), "suppressions=" + os.path.join(HERE, "xcb.supp"),
        "print_suppressions=0")))
    return env


def send_traffic(net):
    """A ping and a TCP echo through the tunnel, as a user's programs would; the bytes sent."""
    ping_through_tunnel(net)
    sock = cmdchannel.connect_in_netns(net.client, harness.TUNNEL_GATEWAY, harness.ECHO_PORT, 10)
    with sock:
        sock.settimeout(10)
        greeting = b""
        while not greeting.endswith(b"\n"):
            chunk = sock.recv(1)
            check(chunk, "the echo service closed before its greeting")
            greeting += chunk
        check(greeting.split()[-1].decode() == harness.TUNNEL_CLIENT,
              "the echo came from %r, not through the tunnel" % greeting)
        payload = os.urandom(ECHO_BYTES)
        sock.sendall(payload)
        back = b""
        while len(back) < len(payload):
            data = sock.recv(65536)
            check(data, "the echo ended after %d bytes" % len(back))
            back += data
        check(back == payload, "the echo came back changed")
    return ECHO_BYTES


def files_holding(secret, folders):
    found = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    if secret in f.read():
                        found.append(path)
    return found


class Window:
    """One window's program under an X server of its own, with its own home and handshake."""

    def __init__(self, net, window_exe, case, dpi=None, name="window"):
        self.home = os.path.join(net.tmp, name, "home")
        runtime = os.path.join(net.tmp, name, "run")
        self.handshake = os.path.join(net.tmp, name, "handshake")
        os.makedirs(os.path.join(net.tmp, name), 0o700)
        for folder in (self.home, runtime, self.handshake):
            os.mkdir(folder, 0o700)
        argv = ["ip", "netns", "exec", net.client, "xvfb-run", "-a", "-s",
                xvfb_server_args(dpi), window_exe, "--gtest_filter=UserPath." + case]
        self.proc = subprocess.Popen(argv, env=window_env(net, self.home, runtime, self.handshake,
                                                          dpi),
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                     bufsize=1, cwd=net.tmp, start_new_session=True)
        self.out = harness.LineReader(self.proc.stdout, echo_to=sys.stdout)

    def expect(self, prefix, timeout=STEP_TIMEOUT):
        return expect_line(self.out, self.proc, prefix, timeout)

    def answer(self, name):
        open(os.path.join(self.handshake, name), "w").close()

    def finish(self):
        code = self.proc.wait(timeout=STEP_TIMEOUT)
        check(code == 0, "the window's program ended with %d" % code)

    def kill(self):
        # xvfb-run's X server and the program run in the window's own session; none may outlive
        # the test.
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait(timeout=10)


def walk(net, window_exe, dpi):
    net.start_node()
    net.start_echo()
    net.write_settings()
    net.start_service()
    before_routes, before_links = net.routes(), net.links()
    window = Window(net, window_exe, "SignInChooseServerConnectCountTrafficDisconnectQuit", dpi)
    try:
        follow(net, window.proc, window.out, window.home, window.handshake, before_routes,
               before_links)
    finally:
        window.kill()


def ping_through_tunnel(net):
    r = net.in_client(["ping", "-n", "-c", "3", "-W", "2", "-i", "0.2", harness.TUNNEL_GATEWAY])
    check(r.returncode == 0 and "3 received" in r.stdout, "ping through the tunnel: " + r.stdout)


def carrier_lost(net, window_exe):
    """The carrier of the client's link goes away for 30 s and comes back, then the link roams;
    the service on the product's defaults."""
    net.start_node()
    net.start_service()
    window = Window(net, window_exe, "CarrierLostThenBackThenARoam")
    try:
        window.expect("gui-e2e: connected")
        ping_through_tunnel(net)
        harness.run(["ip", "-n", net.peer, "link", "set", "v1", "down"], check=True)
        lost = time.monotonic()
        window.answer("carrier-lost")
        print("carrier lost: " + window.expect("gui-e2e: stream-down"))
        window.expect("gui-e2e: server-chosen")
        time.sleep(max(0.0, lost + CARRIER_AWAY - time.monotonic()))
        harness.run(["ip", "-n", net.peer, "link", "set", "v1", "up"], check=True)
        back = time.monotonic()
        window.answer("carrier-back")
        line = window.expect("gui-e2e: connected-again", STEP_TIMEOUT * 2 * waits.time_scale())
        print("connected to the chosen server %.1f s after the carrier came back"
              % (time.monotonic() - back))
        address = line.split()[-1]
        check(any(r.startswith(address + " ") for r in net.routes()),
              "no host route to the chosen node %s: %r" % (address, net.routes()))
        check("dev xoqtun0" in net.route_get(harness.TUNNEL_GATEWAY),
              "the tunnel carries no traffic while the window shows it connected")
        ping_through_tunnel(net)
        window.answer("traffic-checked")
        net.roam()
        roamed = time.monotonic()
        window.answer("roamed")
        window.expect("gui-e2e: connected-after-roam", STEP_TIMEOUT * 2 * waits.time_scale())
        print("connected again %.1f s after the roam" % (time.monotonic() - roamed))
        ping_through_tunnel(net)
        window.answer("roam-checked")
        window.expect("gui-e2e: quit")
        window.finish()
    except (AssertionError, subprocess.TimeoutExpired) as e:
        raise Failure(str(e))
    finally:
        window.kill()


def servers_list_away(net, window_exe):
    """Three windows while the control server cannot be reached (nothing listens on its address):
    the lines the service logs in a minute."""
    net.start_service()
    windows = []
    try:
        for n in range(WINDOWS):
            windows.append(Window(net, window_exe, "ServersListAwayTheWholeTime",
                                  name="window%d" % n))
        for window in windows:
            window.expect("gui-e2e: servers-list-failed")
        before = len(service_lines(net))
        windows_before = len(window_log_lines(net))
        time.sleep(COUNT_SECONDS)
        logged = len(service_lines(net)) - before
        print("the service logged %d lines in %d s with %d windows and the control server away"
              % (logged, COUNT_SECONDS, WINDOWS))
        windows_logged = len(window_log_lines(net)) - windows_before
        print("the windows logged %d lines in that time" % windows_logged)
        for window in windows:
            window.answer("counted")
        for window in windows:
            window.expect("gui-e2e: quit")
            window.finish()
        check(logged <= LOG_LINES_BOUND, "the service logged %d lines in %d s (at most %d)"
              % (logged, COUNT_SECONDS, LOG_LINES_BOUND))
        check(windows_logged <= LOG_LINES_BOUND * 2, "the windows logged %d lines in %d s"
              % (windows_logged, COUNT_SECONDS))
    except (AssertionError, subprocess.TimeoutExpired) as e:
        raise Failure(str(e))
    finally:
        for window in windows:
            window.kill()


def window_log_lines(net):
    """What the windows wrote to their log folder."""
    lines = []
    for root, _, names in os.walk(os.path.join(net.data_root, "YaltoVPN", "log")):
        for name in names:
            with open(os.path.join(root, name), errors="replace") as f:
                lines += f.read().splitlines()
    return lines


def service_lines(net):
    """What the service wrote to its log folder and to its output."""
    return net.service_log_file_lines() + net.service_output(10 ** 9).splitlines()


def forget_kept_connect(net):
    """Removes what a killed run keeps of the user's Connect."""
    path = os.path.join(net.data_root, "YaltoVPN", "settings", "last-request")
    if os.path.exists(path):
        os.unlink(path)


def expect_line(out, window, prefix, timeout=STEP_TIMEOUT):
    """The window's next line starting with prefix; fails at once when the window has ended."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return out.wait_for(prefix, 0.5)
        except AssertionError:
            if window.poll() is not None:
                try:
                    return out.wait_for(prefix, 0.5)  # among the last lines it printed
                except AssertionError:
                    raise Failure("the window ended with %d before %r"
                                  % (window.returncode, prefix))
            if time.monotonic() > deadline:
                raise Failure("no %r from the window within %d s" % (prefix, timeout))


def follow(net, window, out, home, handshake, before_routes, before_links):
    try:
        line = expect_line(out, window, "gui-e2e: connected")
        address = line.split()[-1]
        check(any(r.startswith(address + " ") for r in net.routes()),
              "no host route to the chosen node %s: %r" % (address, net.routes()))
        check("dev xoqtun0" in net.route_get(harness.TUNNEL_GATEWAY),
              "the tunnel carries no traffic while the window shows it connected")
        sent = send_traffic(net)
        with open(os.path.join(handshake, "traffic.tmp"), "w") as f:
            f.write("%d\n" % sent)
        os.rename(os.path.join(handshake, "traffic.tmp"), os.path.join(handshake, "traffic"))

        expect_line(out, window, "gui-e2e: disconnected")
        check(net.routes() == before_routes, "routes not restored: %r" % net.routes())
        check(net.resolv() == harness.ORIGINAL_RESOLV, "resolv.conf not restored")
        check(net.links() == before_links, "links left behind: %r" % net.links())
        open(os.path.join(handshake, "restored"), "w").close()
        # The service killed while the window shows a connection, then started again.
        expect_line(out, window, "gui-e2e: connected-again")
        net.service.kill()
        net.service.wait(timeout=10)
        expect_line(out, window, "gui-e2e: service-lost")
        # Away past the window's wait: the window says the service does not run.
        expect_line(out, window, "gui-e2e: service-not-running")
        # This path follows the window through a service that comes back disconnected; the
        # killed run's kept Connect would make it connect again by itself.
        forget_kept_connect(net)
        net.start_service()
        expect_line(out, window, "gui-e2e: quit")
        code = window.wait(timeout=STEP_TIMEOUT)
    except (AssertionError, subprocess.TimeoutExpired) as e:
        raise Failure(str(e))
    check(code == 0, "the window's program ended with %d" % code)
    check(os.path.exists(os.path.join(home, ".config", "Sarnel", "YaltoVPN.conf")),
          "the window saved no settings at its end")
    leaked = files_holding(harness.ACCOUNT[1].encode(),
                           (home, os.path.join(net.data_root, "YaltoVPN", "log"),
                            os.path.join(net.data_root, "YaltoVPN", "service-log")))
    check(not leaked, "the password stands in the clear in %s" % ", ".join(leaked))
    # The window is gone, the service stays, disconnected.
    check(net.service.poll() is None, "the service ended with the window")
    ch = net.client_channel()
    try:
        states = ch.states()
    finally:
        ch.close()
    check(states.get("user_request_state") == "Disconnect", "service states: %r" % states)
    check(net.stop_service() == 0, "the service did not end cleanly")


def main():
    window_exe = os.environ["XOQ_GUI_E2E_WINDOW"]
    args = sys.argv[1:]
    dpi = int(args[1]) if len(args) == 2 and args[0] == "--dpi" else None
    cases = {"--carrier": carrier_lost, "--servers-away": servers_list_away}
    if args and dpi is None and (len(args) != 1 or args[0] not in cases):
        print(__doc__)
        return 1
    if dpi is None and args:
        run = cases[args[0]]
    else:
        def run(net, exe):
            walk(net, exe, dpi)
    if shutil.which("xvfb-run") is None:
        print("skipped: xvfb-run is not installed (scripts/setup installs xvfb)")
        return harness.SKIP
    try:
        net = harness.Topology(os.environ["XOQ_E2E_SERVICE"], os.environ["XOQ_E2E_TESTNODE"])
    except harness.Skip as e:
        print("skipped: " + str(e))
        return harness.SKIP
    try:
        try:
            net.up()
        except harness.Skip as e:
            print("skipped: " + str(e))
            return harness.SKIP
        started = time.monotonic()
        # CTest ends these at 180 s or later (tests/e2e/window/CMakeLists.txt).
        waits.report_a_hang_after(150)
        run(net, window_exe)
        print("user path passed in %.1f s" % (time.monotonic() - started))
        return 0
    except Failure as e:
        print("FAILED: %s" % e)
        print("---- service and window logs (tail) ----\n"
              + "\n".join(net.service_log_text().splitlines()[-80:]))
        return 1
    finally:
        net.down()


if __name__ == "__main__":
    sys.exit(main())
