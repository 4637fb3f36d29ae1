"""Brings our tunnel up for hook-yalto.sh and leaves it running: the hook's caller stops the
processes by the pids written to WORKDIR/pids.

    hook_up.py CLIENT_NS SERVER_NS WORKDIR BUILD
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the checkout
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "pylib"))
import ends  # noqa: E402
import layout  # noqa: E402


def main():
    client, server, work, build = sys.argv[1:5]
    end = ends.Ours(layout.pair(work, (client, server)), build)
    try:
        end.up()
    finally:
        # Whatever started is the caller's to stop, even when the tunnel did not come up.
        with open(os.path.join(work, "pids"), "a") as f:
            for role, proc in zip(("server", "client"), end.procs):
                f.write("%s %d\n" % (role, proc.pid))
        if end.channel:
            end.channel.close()
    sys.stderr.write("[yalto] connect (command to tunnel up): %.0f ms\n" % end.connect_ms)


if __name__ == "__main__":
    main()
