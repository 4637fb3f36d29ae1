"""How long the end-to-end tests wait for something that is bound to happen: long enough that only
a hang runs past it, however busy the machine. A wait ends as soon as its condition holds, so a
generous bound costs nothing when all is well. XOQ_TEST_TIME_SCALE (a positive number, 1 by
default) stretches every bound on a slower machine still."""
import faulthandler
import os


def time_scale():
    try:
        scale = float(os.environ.get("XOQ_TEST_TIME_SCALE", "1"))
    except ValueError:
        return 1.0
    return scale if scale > 0 else 1.0


def hang_bound(seconds=30):
    """Thirty seconds by default, scaled."""
    return seconds * time_scale()


def report_a_hang_after(seconds):
    """Prints the stack of every thread once the test has run `seconds`, a little less than its
    CTest time-out, which ends it without a word of where it stood; the test runs on meanwhile,
    so what it made is still removed where it ends by itself."""
    faulthandler.dump_traceback_later(seconds, exit=False)
