#!/bin/sh
# xvfb_window_manager.sh <panel height> <command...>: runs the command on the X server of DISPLAY
# under a window manager that frames windows with a title bar and borders (openbox), whose work
# area leaves a panel of that height free at the bottom, as a desktop's does. The window manager
# ends with the command; the exit status is the command's.
set -eu
panel=$1
shift
if ! command -v openbox >/dev/null; then
    echo "xvfb_window_manager.sh: openbox is missing (scripts/setup installs it)" >&2
    exit 2
fi
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
cat >"$config/rc.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>$panel</bottom><left>0</left><right>0</right></margins>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
</openbox_config>
EOF
# No session of the desktop the test runs under may reach the window manager.
env -u DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME="$config" \
    openbox --config-file "$config/rc.xml" >"$config/openbox.log" 2>&1 &
wm=$!
# Up once it names itself on the root window; a window mapped before that gets no frame.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$wm" 2>/dev/null; then
        echo "xvfb_window_manager.sh: openbox did not start" >&2
        cat "$config/openbox.log" >&2
        exit 2
    fi
    sleep 0.1
done
status=0
"$@" || status=$?
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
exit "$status"
