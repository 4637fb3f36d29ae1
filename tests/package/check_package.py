#!/usr/bin/env python3
"""The Debian package as debian/rules makes it, packed from an existing build (XOQ_DEB_PREBUILT,
so no compile) in a scratch copy of debian/, unpacked into a scratch root with dpkg-deb -x: the
programs where Debian keeps them, the service's unit, rule and tmpfiles entry with their modes and
root as their owner, the postinst that enables and starts the unit, the unit running the packaged
program, and systemd's exposure score of that unit.

usage: check_package.py SOURCE_DIR BUILD_DIR   (exit 0 passed, 1 failed, 77 skipped)
"""
import os
import re
import shutil
import stat
import subprocess
import sys

from package_checks import cache_value, run_check

SKIP = 77
EXPECTED = {  # path in the package: mode
    "usr/bin/YaltoVPN": 0o755,
    "usr/sbin/YaltoVPNService": 0o755,
    "lib/systemd/system/YaltoVPNService.service": 0o644,
    "usr/share/polkit-1/rules.d/50-yaltovpn.rules": 0o644,
    "usr/lib/tmpfiles.d/yaltovpn.conf": 0o644,
    "usr/share/man/man1/YaltoVPN.1.gz": 0o644,
    "usr/share/man/man8/YaltoVPNService.8.gz": 0o644,
    "usr/share/applications/com.sarnel.YaltoVPN.desktop": 0o644,
    "usr/share/icons/hicolor/scalable/apps/com.sarnel.YaltoVPN.svg": 0o644,
    "usr/share/metainfo/com.sarnel.YaltoVPN.metainfo.xml": 0o644,
    "usr/share/doc/yaltovpn/copyright": 0o644,
}


def run(argv, cwd=None, env=None):
    r = subprocess.run(argv, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True, timeout=600)
    return r.returncode, r.stdout


def maintainer_script_failures(control, build):
    """The prerm ends the user's Connect before debhelper's stop, on remove; the postrm finds
    the guard by the build's own numbers, every token put in."""
    scripts = {}
    for name in ("prerm", "postrm"):
        try:
            with open(os.path.join(control, name)) as f:
                scripts[name] = f.read()
        except OSError:
            return ["the package has no %s" % name]
    failures = []
    prerm = scripts["prerm"]
    ends, stop = prerm.find("YaltoVPNService disconnect"), prerm.find("deb-systemd-invoke stop")
    if not 0 <= ends < stop:
        failures.append("the prerm does not end the Connect before the stop:\n" + prerm)
    postrm = scripts["postrm"]
    left = re.findall(r"#[A-Za-z0-9_.+]+#", postrm)
    if left:
        failures.append("the postrm keeps the tokens %s" % left)
    for name, variable in (("XOQ_ROUTE_PROTOCOL", "ROUTE_PROTOCOL"),
                           ("XOQ_GUARD_TABLE", "GUARD_TABLE")):
        if "\n%s=%s\n" % (variable, cache_value(build, name)) not in postrm:
            failures.append("the postrm's %s is not the build's %s" % (variable, name))
    if 'rm -rf "%s/YaltoVPN"' % cache_value(build, "XOQ_DATA_ROOT_DEFAULT") not in postrm:
        failures.append("the postrm's purge does not remove the data folder:\n" + postrm)
    return failures


def check(work, source, build):
    tree = os.path.join(work, "src")
    out = os.path.join(work, "out")
    os.makedirs(out)
    # debian/ as the checkout has it, without what a `make deb` left there.
    shutil.copytree(os.path.join(source, "debian"), os.path.join(tree, "debian"),
                    ignore=shutil.ignore_patterns(".debhelper", "yaltovpn", "files", "*.substvars",
                                                  "*.debhelper", "*.debhelper.log",
                                                  "debhelper-build-stamp"))
    # Stripping, the debug symbols package and compressing the sanitized programs are the slow
    # part, and not what is checked here.
    env = dict(os.environ, XOQ_DEB_PREBUILT=os.path.abspath(build), XOQ_DEB_OUT=out,
               DEB_BUILD_OPTIONS="nostrip noddebs", DPKG_DEB_COMPRESSOR_TYPE="none")
    code, log = run(["dpkg-buildpackage", "-b", "-uc", "-us", "-d", "--no-check-builddeps",
                     "--buildinfo-option=-u" + out, "--changes-option=-u" + out,
                     "--buildinfo-file=" + os.path.join(out, "p.buildinfo"),
                     "--changes-file=" + os.path.join(out, "p.changes")], cwd=tree, env=env)
    debs = [f for f in os.listdir(out) if re.match(r"yaltovpn_.*\.deb$", f)]
    if code != 0 or len(debs) != 1:
        return ["dpkg-buildpackage failed:\n" + log[-4000:]]
    deb = os.path.join(out, debs[0])
    root = os.path.join(work, "root")
    code, log = run(["dpkg-deb", "-x", deb, root])
    if code != 0:
        return ["dpkg-deb -x failed:\n" + log]
    failures = []
    # The unit runs its program as root only where root owns it and its folders.
    code, listing = run(["dpkg-deb", "--contents", deb])
    owners = {line.split()[1] for line in listing.splitlines() if line.strip()}
    if code != 0 or owners != {"root/root"}:
        failures.append("files of the package owned by %s:\n%s" % (owners, listing[-2000:]))
    # A static unit the package enables and starts, as a package's services are.
    control = os.path.join(work, "control")
    code, log = run(["dpkg-deb", "--control", deb, control])
    postinst = ""
    if code == 0 and os.path.isfile(os.path.join(control, "postinst")):
        with open(os.path.join(control, "postinst")) as f:
            postinst = f.read()
    for step in ("deb-systemd-helper enable 'YaltoVPNService.service'",
                 "deb-systemd-invoke $_dh_action 'YaltoVPNService.service'",
                 "systemd-tmpfiles ${DPKG_ROOT:+--root=\"$DPKG_ROOT\"} --create yaltovpn.conf"):
        if step not in postinst:
            failures.append("the postinst does not run %r:\n%s" % (step, postinst or log))
    failures += maintainer_script_failures(control, build)
    for path, mode in EXPECTED.items():
        full = os.path.join(root, path)
        if not os.path.isfile(full):
            failures.append("not in the package: " + path)
        elif stat.S_IMODE(os.lstat(full).st_mode) != mode:
            got = stat.S_IMODE(os.lstat(full).st_mode)
            failures.append("%s has mode %o, not %o" % (path, got, mode))
    if failures:
        return failures
    with open(os.path.join(root, "lib/systemd/system/YaltoVPNService.service")) as f:
        unit = f.read()
    if '\nExecStart="/usr/sbin/YaltoVPNService"\n' not in unit:
        failures.append("the unit does not run the packaged program:\n" + unit)
    if re.search(r"^ReadWritePaths=.*(?<![\w/-])/etc(\s|$)", unit, re.M):
        failures.append("the unit makes all of /etc writable")
    with open(os.path.join(root, "usr/lib/tmpfiles.d/yaltovpn.conf")) as f:
        tmpfiles = f.read().split("\n")
    for line in ("d /var/lib/YaltoVPN 0755 root root -",
                 "d /var/lib/YaltoVPN/service-log 0750 root root -"):
        if line not in tmpfiles:
            failures.append("no tmpfiles line %r" % line)
    code, log = run(["systemd-analyze", "security", "--offline=true", "--no-pager",
                     "--root=" + root, "YaltoVPNService.service"])
    score = re.search(r"Overall exposure level for \S+: (\d+\.\d)", log)
    if not score:
        failures.append("no exposure score:\n" + log[-2000:])
    elif float(score.group(1)) > 3.0:
        failures.append("the packaged unit scores %s, above 3.0" % score.group(1))
    return failures


def main(source, build):
    for tool in ("dpkg-buildpackage", "dpkg-deb", "dh", "fakeroot", "systemd-analyze"):
        if not shutil.which(tool):
            print("skipped: %s is missing (scripts/setup test installs it)" % tool)
            return SKIP
    return run_check(check, "xoq-package-", source, build)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
