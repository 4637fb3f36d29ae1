#!/bin/sh
# xvfb_work_area.sh <width> <height> <panel height> <command...>: runs the command on the X
# server of DISPLAY as if a desktop panel of that height took the bottom of a screen of that
# size, the way a desktop announces it to programs (the root window's work area). The server
# must run with -noreset, or it forgets the work area when xprop disconnects.
set -eu
width=$1 height=$2 panel=$3
shift 3
if [ "$panel" -gt 0 ]; then
    xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED _NET_WORKAREA
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, $width, $((height - panel))"
fi
exec "$@"
