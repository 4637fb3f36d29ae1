#ifndef XOQ_SERVICE_INSTALL_H
#define XOQ_SERVICE_INSTALL_H
// Installing the service on a systemd machine: the unit YaltoVPNService.service, a polkit rule
// that lets one user start, stop and restart that unit without a password, and the record of
// that user, the one user besides root whom the service's command channel accepts.
//
// In a build with the test seams the files under /etc go below the root XOQ_ETC_ROOT names when
// that variable is set (tests write into a folder of their own; systemctl is never run then); the
// record goes to <data root>/YaltoVPN/allowed-user, the data root being the platform layer's
// (XOQ_DATA_ROOT).

#include <QString>

#include <functional>
#include <sys/types.h>

// The unit's name, as systemctl and the polkit rule name it.
#define XOQ_SERVICE_UNIT_NAME "YaltoVPNService.service"
// The capabilities the unit leaves the service: a TUN device, its addresses and routes.
#define XOQ_SERVICE_CAPABILITIES "CAP_NET_ADMIN"
// The record's file name in the service's data folder.
#define XOQ_SERVICE_ALLOWED_USER_FILE "allowed-user"

// Writes the unit (ExecStart the program's path with every link resolved), the polkit rule for
// uid and the record of uid, then enables the unit where systemd runs. Refused when a unit is
// there already (uninstall first to move the service to another program or user) and for a
// program that fails xoqServiceProgramTrusted. 0, or -1 with the reason in *error (may be
// null); whatever was written before a failure stays, and xoqServiceUninstall removes it.
[[nodiscard]] int xoqServiceInstall(const QString &exePath, uid_t uid, QString *error);

// Whether root may run the program from a unit: with every link resolved it is a regular file
// that root owns and only root can write, in folders up to / that root owns and only root can
// write, so no other user can replace what the unit starts. 0 with the resolved path in
// *resolved (may be null), or -1 with the reason, naming the file or folder, in *error.
[[nodiscard]] int xoqServiceProgramTrusted(const QString &exePath, QString *resolved,
                                           QString *error);

// The unit's text for the program at exe (an absolute path); empty, with the reason in *error,
// for a path a unit cannot name.
QString xoqServiceUnitText(const QString &exe, QString *error);

// Disables the unit where systemd runs (stopping it; elsewhere the service the running record
// names is stopped) and removes the unit, the rule and the record. Files already gone are no
// failure. 0, or -1 with the reason in *error (may be null).
[[nodiscard]] int xoqServiceUninstall(QString *error);

// The user recorded at installation. 0 with *uid set; negative when there is no record or it is
// unusable (not a regular file, reached through a link, writable by others than its owner, owned
// by someone else than root or this process, or not one decimal uid): then only root is allowed.
[[nodiscard]] int xoqServiceAllowedUid(uid_t *uid);

// Where the record lives (empty when the data folder is unknown): the running service watches
// its folder, so that install and uninstall take effect at once.
QString xoqServiceAllowedUserPath();

// The user an install run acts for: the one behind sudo (SUDO_UID) or pkexec (PKEXEC_UID) when
// the process runs as root, else the real user.
uid_t xoqServiceInstallingUid();

// The running service's record, <data root>/YaltoVPN/service.pid: its process id, written once
// the service takes commands and removed as it ends, so that uninstall finds a service that no
// service manager started. 0, or negative when it cannot be written.
#define XOQ_SERVICE_RUNNING_FILE "service.pid"
QString xoqServiceRunningRecordPath();
[[nodiscard]] int xoqServiceRecordRunning();
void xoqServiceForgetRunning();

// Stops the service the record names, when it runs this very program: SIGTERM, which makes it
// disconnect first, then waits up to timeoutMs for it to end. 0 when none runs (or the record is
// stale) or it ended; -1 with the reason in *error (may be null) when it is still running.
[[nodiscard]] int xoqServiceStopRunning(int timeoutMs, QString *error);
#ifdef XOQ_TEST_SEAMS
// Called with the process id once the process has been found to run this program, just before
// it is signalled; an empty hook takes it away.
void xoqServiceSetStopCheckedHook(std::function<void(pid_t)> hook);
#endif

// Where the unit and the rule are written (below XOQ_ETC_ROOT when set in a test build).
QString xoqServiceUnitPath();
QString xoqServicePolkitRulePath();

// The unit a package installed (below XOQ_ETC_ROOT when set in a test build), empty when there
// is none. Where there is one, install only records the user, and uninstall only removes that
// record: the unit, which the package enables, and its rule are the package's.
QString xoqServicePackagedUnitPath();
// The polkit rule a package installs: the rule install writes, for the uid the record names.
QString xoqServicePackagedPolkitText();

#endif
