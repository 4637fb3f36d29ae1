"""The user's request: only the user ends a Connect. The service on its product defaults (no
settings file) against the test node, a steady flow behind the tunnel and a capture of what the
client's link sends; each scenario reports the datagrams that left in clear and how long the
traffic took to come back once the fault ended.

usage: scenarios_request.py NAME     runs one scenario (exit 0 passed, 1 failed, 77 skipped)
       scenarios_request.py --list   names the scenarios
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))

import scenarios  # noqa: E402
import scenarios_recovery  # noqa: E402
from xoqrig.harness import NODE, TUNNEL_GATEWAY  # noqa: E402
from scenarios_recovery import Flow, RECOVERY_BOUND  # noqa: E402

# The refused address reply's line, and the failed start's reason.
REFUSED_LINE = "Address reply refused"
START_FAILED_LINE = "Error: couldn't init the service!"
GUARD_LINE = "[TunTap] Only the tunnel is reached"
NO_CONTROL_SERVER_LINE = "No CDBs available!"
STARTS = 20
# How long the node stays out of reach: longer than the service once took to give up (~25 s).
AWAY_SECONDS = 35


class UserRequest(scenarios_recovery.Recovery):
    def network_away(self):
        """The client's link goes down, as when the Wi-Fi is not there yet: its routes go."""
        self.net.in_client(["ip", "link", "set", "v0", "down"], check=True)

    def network_back(self):
        """The link comes back, and its default route a moment later, as a DHCP client does."""
        self.net.in_client(["ip", "link", "set", "v0", "up"], check=True)
        back = time.monotonic()
        time.sleep(0.5)
        self.net.in_client(["ip", "route", "replace", "default", "via", NODE], check=True)
        return back

    def wait_logged_again(self, line, count_before, what):
        """Waits until the service's log holds line more often than count_before."""
        deadline = time.monotonic() + RECOVERY_BOUND
        while self.net.service_log_text().count(line) <= count_before:
            self.assertLess(time.monotonic(), deadline, what)
            time.sleep(0.2)

    def assert_connect_stands(self, what):
        """A while after a failed attempt, the user's request is still Connect."""
        time.sleep(5)
        self.assertEqual(self.ch.states()["user_request_state"], "Connect", what)

    def restart_with_the_network_away(self, sig, kind):
        """The service restarts (or is killed and started) while the network is away; the
        resume's login finds no control server. The Connect stands: nothing leaves in clear,
        and the network's return brings the traffic back at once."""
        self.connect_with_flow()
        self.network_away()
        self.net.stop_service(sig)
        self.ch.close()
        failed_before = self.net.service_log_text().count(NO_CONTROL_SERVER_LINE)
        self.net.start_service()
        self.ch = self.channel()
        self.wait_logged_again(NO_CONTROL_SERVER_LINE, failed_before,
                               "the resume's login never failed")
        self.assert_connect_stands("the failed resume ended the user's Connect")
        fault_end = self.network_back()
        self.wait_traffic(fault_end, RECOVERY_BOUND)
        self.finish_and_check(kind, fault_end, 0)

    def test_restarted_with_the_network_away_then_its_return(self):
        self.restart_with_the_network_away(signal.SIGTERM, "stop and start, network away")

    def test_killed_with_the_network_away_then_its_return(self):
        self.restart_with_the_network_away(signal.SIGKILL, "kill and start, network away")

    def test_connect_while_the_node_cannot_be_reached(self):
        """The user's Connect while neither control server nor node answers: nothing leaves in
        clear while the attempts run, the service never drops the request, and the node's return
        brings the traffic."""
        self.flow = Flow(self.net)
        self.addCleanup(self.finish_flow_quietly)
        rules = self.drop_from_node(NODE, both_ways=True)
        # Before the Connect the user is unprotected by choice, until the service has it.
        asked = time.monotonic()
        self.ch.send("connection", scenarios.connect_params())
        while GUARD_LINE not in self.net.service_log_text():
            self.assertLess(time.monotonic() - asked, RECOVERY_BOUND, "no guard at the Connect")
            time.sleep(0.05)
        self.unprotected.append((0, time.monotonic()))
        sys.stderr.write("the guard stood %.2f s after the Connect was sent\n"
                         % (time.monotonic() - asked))
        time.sleep(AWAY_SECONDS)
        self.assertEqual(self.ch.states()["user_request_state"], "Connect",
                         "the service dropped the user's Connect")
        self.stop_dropping(rules)
        fault_end = time.monotonic()
        self.wait_traffic(fault_end, RECOVERY_BOUND)
        self.finish_and_check("Connect while the node is away", fault_end, 0)

    def test_refused_address_reply_in_a_reconnect(self):
        """A LAN route that covers the tunnel's gateway appears while connected, then the stream
        reconnects: the node's address reply is refused, a failed attempt; the Connect stands,
        and once the route is gone the traffic comes back."""
        self.connect_with_flow()
        lan = ["198.19.0.0/16", "via", NODE, "dev", "v0"]
        self.net.in_client(["ip", "route", "add"] + lan, check=True)
        refused_before = self.net.service_log_text().count(REFUSED_LINE)
        self.net.node_command("drop-streams")
        self.wait_logged_again(REFUSED_LINE, refused_before, "no address reply was refused")
        self.assert_connect_stands("the refused reply ended the user's Connect")
        self.assertIn(TUNNEL_GATEWAY, self.net.route_get(TUNNEL_GATEWAY))
        self.net.in_client(["ip", "route", "del"] + lan, check=True)
        fault_end = time.monotonic()
        self.wait_traffic(fault_end, RECOVERY_BOUND)
        self.finish_and_check("refused address reply", fault_end, 0)


class PackageLife(scenarios.Scenario):
    """install and uninstall take effect in the running service; disconnect ends the Connect;
    a start that fails says why."""

    def probe(self, uid):
        here = os.path.dirname(os.path.abspath(__file__))
        r = self.net.in_client(["setpriv", "--reuid", str(uid), "--regid", str(uid),
                                "--clear-groups", sys.executable, os.path.join(here, "probe.py"),
                                self.net.channel_path], timeout=30)
        return r.stdout.strip().splitlines()[-1] if r.stdout.strip() else r.stdout + r.stderr

    def wait_probe(self, uid, expected):
        deadline = time.monotonic() + scenarios.CONNECT_TIMEOUT
        while True:
            got = self.probe(uid)
            if got == expected or time.monotonic() > deadline:
                return got
            time.sleep(0.3)

    def test_install_and_uninstall_take_effect_at_once(self):
        uid = 4242
        record = os.path.join(self.net.data_root, "YaltoVPN", "allowed-user")
        self.assertEqual(self.probe(uid), "closed unanswered")
        # What install records (the package's unit runs the service already).
        self.net.write_allowed_uid(uid)
        self.assertEqual(self.wait_probe(uid, "answered"), "answered",
                         "the running service still refuses the installed uid")
        # What uninstall removes where the package's unit goes on running the service: the uid's
        # window that is connected is shut out too.
        here = os.path.dirname(os.path.abspath(__file__))
        holder = subprocess.Popen(
            ["ip", "netns", "exec", self.net.client, "setpriv", "--reuid", str(uid), "--regid",
             str(uid), "--clear-groups", sys.executable, os.path.join(here, "probe.py"),
             self.net.channel_path, "hold", str(scenarios.CONNECT_TIMEOUT)],
            stdout=subprocess.PIPE, text=True)
        self.addCleanup(holder.kill)
        self.assertEqual(holder.stdout.readline().strip(), "answered")
        os.unlink(record)
        self.assertEqual(self.wait_probe(uid, "closed unanswered"), "closed unanswered",
                         "the running service still lets the uninstalled uid in")
        self.assertEqual(holder.stdout.readline().strip(), "closed",
                         "the uninstalled uid's open connection stayed")
        holder.wait(timeout=30)
        self.assertIsNone(self.net.service.poll())

    def run_verb(self, verb):
        env = dict(os.environ, XOQ_DATA_ROOT=self.net.data_root)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        return subprocess.run(["ip", "netns", "exec", self.net.client, self.net.service_exe, verb],
                              env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=60)

    def test_disconnect_ends_the_connect_with_or_without_a_running_service(self):
        self.connect()
        r = self.run_verb("disconnect")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        got = self.ch.states()
        self.assertEqual(got, {"session": "false", "stream": "false", "tunnel": "false",
                               "user_request_state": "Disconnect"})
        self.assert_restored()
        # Stopped while connected, the service leaves its request and its guard; disconnect
        # without a service takes both away, and the next start connects nowhere.
        self.connect()
        self.net.stop_service()
        self.ch.close()
        self.assert_restored(guard_kept=True)
        r = self.run_verb("disconnect")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assert_restored()
        self.assertFalse(os.path.exists(os.path.join(self.net.data_root, "YaltoVPN", "settings",
                                                     "last-request")))
        self.net.start_service()
        self.ch = self.channel()
        self.ch.pump(3)
        self.assertEqual(self.ch.states()["user_request_state"], "Disconnect")

    def test_a_failed_start_says_why(self):
        """Each of a run of failed starts leaves its reason in its output, the journal's. A data
        root that is no folder fails the start at once, before the log has a file: the reason
        goes to the console alone, and the program ended before its writer wrote it."""
        self.net.stop_service()
        self.ch.close()
        not_a_folder = os.path.join(self.net.tmp, "not-a-folder")
        open(not_a_folder, "w").close()
        self.net.service_env["XOQ_DATA_ROOT"] = not_a_folder
        lost = 0
        for _ in range(STARTS):
            open(self.net.service_log, "w").close()
            self.net.start_service(wait=False)
            self.assertEqual(self.net.service.wait(timeout=60), 100)
            if START_FAILED_LINE not in self.net.service_output(10000):
                lost += 1
        sys.stderr.write("failed starts whose reason was lost: %d of %d\n" % (lost, STARTS))
        self.assertEqual(lost, 0)


# The shared scenarios run from their own file.
for _name in [n for n in dir(scenarios.Scenario) if n.startswith("test_")]:
    setattr(PackageLife, _name, None)


if __name__ == "__main__":
    sys.exit(scenarios.run(sys.modules[__name__], (UserRequest, PackageLife)))
