#!/usr/bin/env python3
"""What `cmake --install` puts in a prefix for a desktop: the window in bin and the service in sbin,
their manual pages, a desktop entry and an AppStream description that their validators accept, and
the program's own picture as the hicolor icon the entry names.

usage: check_desktop_install.py BUILD_DIR PICTURE   (exit 0 passed, 1 failed, 77 skipped)
"""
import configparser
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SKIP = 77
DESKTOP_ID = "com.sarnel.YaltoVPN"


def run(argv):
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       timeout=120)
    return r.returncode, r.stdout


def check(build_dir, picture, prefix):
    failures = []
    code, out = run(["cmake", "--install", build_dir, "--prefix", prefix])
    if code != 0:
        return ["cmake --install failed:\n" + out]
    share = os.path.join(prefix, "share")
    desktop = os.path.join(share, "applications", DESKTOP_ID + ".desktop")
    metainfo = os.path.join(share, "metainfo", DESKTOP_ID + ".metainfo.xml")
    icon = os.path.join(share, "icons", "hicolor", "scalable", "apps", DESKTOP_ID + ".svg")
    # The window where users' programs go, the service, which only root runs, where root's go.
    for program in ("bin/YaltoVPN", "sbin/YaltoVPNService"):
        if not os.access(os.path.join(prefix, program), os.X_OK):
            failures.append("no program " + program)
    manuals = [os.path.join(share, "man", page) for page in ("man1/YaltoVPN.1",
                                                             "man8/YaltoVPNService.8")]
    for path in [desktop, metainfo, icon] + manuals:
        if not os.path.isfile(path):
            failures.append("not installed: " + os.path.relpath(path, prefix))
    if failures:
        return failures

    for argv in (["desktop-file-validate", desktop],
                 ["appstreamcli", "validate", "--no-net", "--pedantic", metainfo]):
        code, out = run(argv)
        if code != 0:
            failures.append("%s refuses it:\n%s" % (argv[0], out))

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop)
    group = entry["Desktop Entry"]
    if group.get("Icon") != DESKTOP_ID:
        failures.append("the entry's Icon is %r, not the installed icon" % group.get("Icon"))
    if group.get("Exec", "").split()[0:1] != ["YaltoVPN"]:
        failures.append("the entry starts %r, not the window" % group.get("Exec"))
    if not filecmp.cmp(icon, picture, shallow=False):
        failures.append("the icon is not the program's own picture")
    launchable = ET.parse(metainfo).getroot().find("launchable")
    if launchable is None or launchable.text != DESKTOP_ID + ".desktop":
        failures.append("the description does not launch the installed entry")
    return failures


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    for tool in ("desktop-file-validate", "appstreamcli"):
        if shutil.which(tool) is None:
            print("skipped: %s is not installed (scripts/setup installs it)" % tool)
            return SKIP
    prefix = tempfile.mkdtemp(prefix="xoq-install-")
    try:
        failures = check(argv[1], argv[2], prefix)
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
