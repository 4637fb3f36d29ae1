#!/usr/bin/env bash
# Hook of ../shared/bench/tunnel-bench.sh for our own tunnel, for a cross-check by hand:
#   ../shared/bench/tunnel-bench.sh OUT raw ovpn-bf hook:yalto=$PWD/bench/tunnel/hook-yalto.sh
# It brings up the same tunnel as bench/tunnel/run (ends.py) in the script's namespaces: the test
# node in SERVER_NS on 198.18.0.2, the service in CLIENT_NS, connected through the command
# channel. YALTO_BUILD names the build folder holding the two programs (default: build/bench).
#   hook-yalto.sh up|down CLIENT_NS SERVER_NS WORKDIR
set -euo pipefail
action=$1 nsc=$2 nss=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
build=${YALTO_BUILD:-$here/../../build/bench}

case $action in
up)
    # The service rewrites its namespace's resolv.conf: give it one of its own, never the host's.
    mkdir -p "/etc/netns/$nsc"
    printf 'nameserver 198.18.0.53\n' >"/etc/netns/$nsc/resolv.conf"
    # The service routes the node through the old default gateway.
    ip -n "$nsc" route replace default via 198.18.0.2
    python3 "$here/hook_up.py" "$nsc" "$nss" "$work" "$build"
    ;;
down)
    rm -rf "/etc/netns/$nsc"
    rmdir /etc/netns 2>/dev/null || true
    ;;
esac
