"""Run as some user inside the service's namespace: asks "get states" and tells what came of it,
"answered", "closed unanswered" or "open unanswered"."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdchannel  # noqa: E402

with cmdchannel.Client() as ch:
    try:
        ch.send("get states")
        ch.expect(cmdchannel.Client.is_result("get states"), 5)
        print("answered")
    except (AssertionError, OSError):
        print("closed unanswered" if ch.closed else "open unanswered")
