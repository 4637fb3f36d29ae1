#!/usr/bin/env bash
# Hook of ../shared/bench/tunnel-bench.sh for our own tunnel: the test node in SERVER_NS on
# 198.18.0.2 (control server and VPN node, its TUN 198.19.0.2), the service in CLIENT_NS (tunnel
# address 198.19.0.1), connected through the service's command channel. `make bench-tunnel` runs it.
#   tunnel-hook-yalto.sh up|down CLIENT_NS SERVER_NS WORKDIR
# YALTO_BUILD names the build folder holding the two programs (default: build/bench).
set -euo pipefail
action=$1 nsc=$2 nss=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
build=${YALTO_BUILD:-$here/../build/bench}
service=$build/bench/xoq_bench_tunnel_service
node=$build/tests/testnode/yalto-testnode

case $action in
up)
    # The service rewrites its namespace's resolv.conf: give it one of its own, never the host's.
    mkdir -p "/etc/netns/$nsc"
    printf 'nameserver 198.18.0.53\n' >"/etc/netns/$nsc/resolv.conf"
    # The service routes the node through the old default gateway.
    ip -n "$nsc" route replace default via 198.18.0.2
    ip netns exec "$nss" "$node" --address 198.18.0.2 --port 80 --tun ytnb0 \
        --client-ip 198.19.0.1 --gateway-ip 198.19.0.2 --tun-prefix 24 \
        --account bench:bench-password >"$work/yalto-node.log" 2>&1 &
    echo "server $!" >>"$work/pids"
    mkdir -p "$work/yalto-root/YaltoVPN/settings"
    printf '[stats]\ninterval_ms=1000\n' >"$work/yalto-root/YaltoVPN/settings/YaltoVPNService.conf"
    chmod 600 "$work/yalto-root/YaltoVPN/settings/YaltoVPNService.conf"
    XOQ_DATA_ROOT=$work/yalto-root DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/no-bus \
        ip netns exec "$nsc" "$service" >"$work/yalto-service.log" 2>&1 &
    echo "client $!" >>"$work/pids"
    python3 - "$work/yalto-root" "$here/../tests/e2e" <<'PY'
import sys, time
sys.path.insert(0, sys.argv[2])
import cmdchannel
deadline = time.monotonic() + 20
while True:
    try:
        ch = cmdchannel.Client(cmdchannel.channel_path(sys.argv[1]))
        break
    except OSError:
        if time.monotonic() > deadline:
            sys.exit("yalto hook: the service does not listen")
        time.sleep(0.1)
started = time.monotonic()
ch.send("connection", {"action": "Connect", "address": "198.18.0.2", "port": 80,
                       "user": "bench", "password": "bench-password"})
ch.expect(ch.is_state("tunnel", "true"), 20, "the tunnel up")
sys.stderr.write("[yalto] connect (command to tunnel up): %.0f ms\n"
                 % ((time.monotonic() - started) * 1000))
PY
    ;;
down)
    rm -rf "/etc/netns/$nsc"
    rmdir /etc/netns 2>/dev/null || true
    ;;
esac
