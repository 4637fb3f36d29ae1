#include "xoq_service_install.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include "xoq_fd.h"
#include "xoq_service_start.h"
#include "xoq_win32.h"

#ifndef XOQ_DATA_ROOT_DEFAULT
#error "XOQ_DATA_ROOT_DEFAULT must name the machine-wide data root"
#endif

namespace {

constexpr const char *kUnitDir = "/etc/systemd/system";
constexpr const char *kPolkitDir = "/etc/polkit-1/rules.d";
constexpr const char *kPolkitRuleFile = "50-yaltovpn.rules";
// A uid record is one number and a line end; anything much longer is not ours.
constexpr qint64 kRecordMaxBytes = 32;
// As long as the unit's stop time-out: the service disconnects before it ends.
constexpr int kStopWaitMs = 30000;

void setError(QString *error, const QString &why)
{
    if (error) {
        *error = why;
    }
}

// Tests write the unit and the rule below a folder of their own; a release build has no way to
// send a root installer's files anywhere but /etc.
QString etcRoot()
{
#ifdef XOQ_TEST_SEAMS
    const char *root = secure_getenv("XOQ_ETC_ROOT");
    if (!root || !*root) {
        return QString();
    }
    QString r = QFile::decodeName(root);
    while (r.size() > 1 && r.endsWith('/')) {
        r.chop(1);
    }
    return r;
#else
    return QString();
#endif
}

// systemctl only acts on the machine the files describe: never for a redirected /etc.
bool manageSystemd()
{
    return etcRoot().isEmpty() && XoqServiceStart::systemdRunning();
}

int systemctl(const QStringList &args, QString *error)
{
    XoqServiceStartCommand cmd;
    cmd.program = QStringLiteral("systemctl");
    cmd.arguments = args;
    cmd.timeoutMs = 60000;
    QString why;
    if (!XoqServiceStart::run(cmd, &why)) {
        setError(error, why);
        return -1;
    }
    return 0;
}

QString dataFolder()
{
    const char *root = xoq_win32_common_documents();
    if (!root || !*root) {
        return QString();
    }
    return QFile::decodeName(root) + QStringLiteral("/" XOQ_PROGRAM_FOLDER_NAME);
}

QString recordPath()
{
    const QString folder = dataFolder();
    return folder.isEmpty() ? QString()
                            : folder + QStringLiteral("/" XOQ_SERVICE_ALLOWED_USER_FILE);
}

// A path as a unit file's single-path settings take it: "%" starts a specifier.
bool unitEscaped(const QString &text, QString *out)
{
    QString e;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return false;
        }
        e += c == '%' ? QStringLiteral("%%") : QString(c);
    }
    *out = e;
    return true;
}

// One word of a command line or an assignment list: quoted as well, with "\" and '"' as C-style
// escapes.
bool unitQuoted(const QString &text, QString *out)
{
    QString e;
    if (!unitEscaped(text, &e)) {
        return false;
    }
    e.replace('\\', QStringLiteral("\\\\")).replace('"', QStringLiteral("\\\""));
    *out = '"' + e + '"';
    return true;
}

// Replaces path by a file of these bytes and mode: a fresh file beside it, renamed over it, so a
// reader sees the old or the new whole file, and a link planted at the path is replaced, never
// followed.
int writeFileAtomic(const QString &path, const QByteArray &bytes, mode_t mode, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        setError(error, QStringLiteral("cannot make the folder %1").arg(folder));
        return -1;
    }
    QByteArray tmp = QFile::encodeName(path) + ".XXXXXX";
    XoqFd fd(mkostemp(tmp.data(), O_CLOEXEC));
    if (!fd.valid()) {
        setError(error, QStringLiteral("cannot write in %1: %2").arg(folder, strerror(errno)));
        return -1;
    }
    int saved = fchmod(fd.get(), mode) == 0 ? 0 : errno;
    qint64 done = 0;
    while (saved == 0 && done < bytes.size()) {
        ssize_t n = write(fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (errno != EINTR) {
            saved = n == 0 ? EIO : errno;
        }
    }
    if (saved == 0 && fsync(fd.get()) != 0) {
        saved = errno;
    }
    if (fd.close() != 0 && saved == 0) {
        saved = errno;
    }
    if (saved == 0 && rename(tmp.constData(), QFile::encodeName(path).constData()) == 0) {
        return 0;
    }
    saved = saved ? saved : errno;
    unlink(tmp.constData());
    setError(error, QStringLiteral("cannot write %1: %2").arg(path, strerror(saved)));
    return -1;
}

int removeFile(const QString &path, QString *error)
{
    if (unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) {
        return 0;
    }
    setError(error, QStringLiteral("cannot remove %1: %2").arg(path, strerror(errno)));
    return -1;
}

} // namespace

QString xoqServiceUnitText(const QString &exe, QString *error)
{
    QString quotedExe;
    if (!unitQuoted(exe, &quotedExe)) {
        setError(error, QStringLiteral("the program path holds control characters"));
        return QString();
    }
    QString folder = dataFolder();
    QString escapedFolder;
    QString quotedFolder;
    if (folder.isEmpty() || !unitEscaped(folder, &escapedFolder) ||
        !unitQuoted(folder, &quotedFolder)) {
        setError(error, QStringLiteral("no usable data folder"));
        return QString();
    }
    const QString root = QFileInfo(folder).path();
    QString environment;
    if (root != QStringLiteral(XOQ_DATA_ROOT_DEFAULT)) {
        QString assignment;
        if (!unitQuoted(QStringLiteral("XOQ_DATA_ROOT=") + root, &assignment)) {
            setError(error, QStringLiteral("the data root holds control characters"));
            return QString();
        }
        environment = QStringLiteral("Environment=") + assignment + '\n';
    }
    // The service runs as root and has to manage a TUN device, addresses and routes (all of it
    // CAP_NET_ADMIN), talk rtnetlink, reach systemd-resolved over D-Bus, and write its data
    // folder and the resolver's file: /etc/resolv.conf alone is writable, so the file is
    // rewritten in place (a link there to a file that no resolver keeps cannot be replaced),
    // and resolvconf, where it keeps the file, records servers under /run/resolvconf. The rest
    // of /etc (the password database, the units, the polkit rules) stays read-only.
    // Everything else that systemd can take away from it is taken away. Opening /dev/net/tun
    // loads the tun module by itself, so no module capability is needed. Its command channel
    // lives in the runtime folder systemd makes for it, root's and 0755.
    return QStringLiteral("[Unit]\n"
                          "Description=YaltoVPN service\n"
                          "After=network-online.target\n"
                          "Wants=network-online.target\n"
                          "\n"
                          "[Service]\n"
                          "Type=notify\n"
                          "ExecStart=%1\n"
                          "Restart=on-failure\n"
                          "RestartSec=2\n"
                          // Above the service's own stop time-out (10 s by default): a stop
                          // while connected puts routes and name servers back first.
                          "TimeoutStopSec=30\n"
                          "%2"
                          "WorkingDirectory=%3\n"
                          "UMask=0022\n"
                          "RuntimeDirectory=YaltoVPN\n"
                          "RuntimeDirectoryMode=0755\n"
                          "CapabilityBoundingSet=" XOQ_SERVICE_CAPABILITIES "\n"
                          "AmbientCapabilities=\n"
                          "NoNewPrivileges=yes\n"
                          "ProtectSystem=strict\n"
                          "ReadWritePaths=%4 -/etc/resolv.conf -/run/resolvconf\n"
                          "ProtectHome=yes\n"
                          "PrivateTmp=yes\n"
                          "PrivateMounts=yes\n"
                          "DevicePolicy=closed\n"
                          "DeviceAllow=/dev/net/tun rw\n"
                          "ProtectKernelTunables=yes\n"
                          "ProtectKernelModules=yes\n"
                          "ProtectKernelLogs=yes\n"
                          "ProtectControlGroups=yes\n"
                          "ProtectClock=yes\n"
                          "ProtectHostname=yes\n"
                          "ProtectProc=invisible\n"
                          "RestrictAddressFamilies=AF_INET AF_INET6 AF_NETLINK AF_UNIX\n"
                          "RestrictNamespaces=yes\n"
                          "RestrictRealtime=yes\n"
                          "RestrictSUIDSGID=yes\n"
                          "LockPersonality=yes\n"
                          "SystemCallArchitectures=native\n"
                          "SystemCallFilter=@system-service\n"
                          "SystemCallErrorNumber=EPERM\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=multi-user.target\n")
        .arg(quotedExe, environment, escapedFolder, quotedFolder);
}

namespace {

// Keyed on the uid, as the command channel is: polkit names the subject's user by name only, so
// the rule asks the password database for that name's uid. A later account that takes the name
// of a removed one does not inherit the grant, and only a session at this machine that is in the
// foreground may use it (not that user's SSH login, not a locked-away session). allowed is the
// JavaScript expression of the allowed uid's text.
QString polkitText(const QString &writer, const QString &allowed)
{
    return QStringLiteral(
               "// Written by %1: the user who installed the service may\n"
               "// start, stop and restart it from an active local session, and nothing else.\n"
               "polkit.addRule(function(action, subject) {\n"
               "    if (action.id != \"org.freedesktop.systemd1.manage-units\" ||\n"
               "        action.lookup(\"unit\") != \"" XOQ_SERVICE_UNIT_NAME "\" ||\n"
               "        !subject.local || !subject.active) {\n"
               "        return;\n"
               "    }\n"
               "    var verb = action.lookup(\"verb\");\n"
               "    if (verb != \"start\" && verb != \"stop\" && verb != \"restart\") {\n"
               "        return;\n"
               "    }\n"
               "    try {\n"
               "        var uid = polkit.spawn([\"/usr/bin/id\", \"-u\", \"--\", subject.user]);\n"
               "        if (uid.trim() == %2) {\n"
               "            return polkit.Result.YES;\n"
               "        }\n"
               "    } catch (e) {\n"
               "        // an unknown user is granted nothing\n"
               "    }\n"
               "});\n")
        .arg(writer, allowed);
}

QString polkitText(uid_t uid)
{
    return polkitText(QStringLiteral("\"YaltoVPNService install\""),
                      QStringLiteral("\"%1\"").arg(uint(uid)));
}

bool userName(uid_t uid, QString *name)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buf(size > 0 ? int(size) : 16384, '\0');
    struct passwd pw;
    struct passwd *found = nullptr;
    if (getpwuid_r(uid, &pw, buf.data(), size_t(buf.size()), &found) != 0 || !found) {
        return false;
    }
    *name = QString::fromLocal8Bit(found->pw_name);
    return true;
}

bool parseUid(const char *text, uid_t *uid)
{
    if (!text || !*text) {
        return false;
    }
    unsigned long long v = 0;
    for (const char *p = text; *p; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        v = v * 10 + unsigned(*p - '0');
        // (uid_t)-1 means "no user" to the system calls that take one.
        if (v >= std::numeric_limits<uid_t>::max()) {
            return false;
        }
    }
    *uid = uid_t(v);
    return true;
}

// What install needs of the machine whichever way the unit comes: a user of that uid, and the
// data folder its record goes in.
bool userAndDataFolderReady(uid_t uid, QString *error)
{
    QString user;
    if (!userName(uid, &user)) {
        setError(error, QStringLiteral("uid %1 has no user name").arg(uid));
        return false;
    }
    if (xoq_data_folders_create() != 0) {
        setError(error, QStringLiteral("cannot make the data folder: %1").arg(strerror(errno)));
        return false;
    }
    return true;
}

} // namespace

QString xoqServicePackagedPolkitText()
{
    // The package knows no user: the record that "install" writes names the one, read anew at
    // each request; a missing record grants nothing, and no uid reads as an empty one.
    QString quotedRecord;
    if (!unitQuoted(recordPath(), &quotedRecord)) {
        return QString();
    }
    return polkitText(
        QStringLiteral("the package"),
        QStringLiteral("polkit.spawn([\"/usr/bin/cat\", \"--\", %1]).trim()").arg(quotedRecord));
}

QString xoqServiceRunningRecordPath()
{
    const QString folder = dataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/" XOQ_SERVICE_RUNNING_FILE);
}

QString xoqServiceUnitPath()
{
    return etcRoot() + QLatin1String(kUnitDir) + QStringLiteral("/" XOQ_SERVICE_UNIT_NAME);
}

QString xoqServicePolkitRulePath()
{
    return etcRoot() + QLatin1String(kPolkitDir) + '/' + QLatin1String(kPolkitRuleFile);
}

uid_t xoqServiceInstallingUid()
{
    if (getuid() == 0) {
        for (const char *name : {"SUDO_UID", "PKEXEC_UID"}) {
            uid_t uid;
            if (parseUid(getenv(name), &uid)) {
                return uid;
            }
        }
    }
    return getuid();
}

QString xoqServicePackagedUnitPath()
{
    for (const char *folder : {"/lib/systemd/system", "/usr/lib/systemd/system"}) {
        const QString path = etcRoot() + QLatin1String(folder) + "/" XOQ_SERVICE_UNIT_NAME;
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return QString();
}

int xoqServiceInstall(const QString &exePath, uid_t uid, QString *error)
{
    // The package brings the unit and a rule that reads the record: only the user is missing.
    if (!xoqServicePackagedUnitPath().isEmpty()) {
        if (!userAndDataFolderReady(uid, error)) {
            return -1;
        }
        return writeFileAtomic(recordPath(), QByteArray::number(uint(uid)) + '\n', 0644, error);
    }
    struct stat st;
    if (lstat(QFile::encodeName(xoqServiceUnitPath()).constData(), &st) == 0) {
        setError(error, QStringLiteral("the service is installed already (%1); run uninstall "
                                       "first to install it again")
                            .arg(xoqServiceUnitPath()));
        return -1;
    }
    const QFileInfo exe(exePath);
    if (exePath.isEmpty() || !exe.isFile() || !exe.isExecutable()) {
        setError(error, QStringLiteral("%1 is not an executable file").arg(exePath));
        return -1;
    }
    QString program;
    if (xoqServiceProgramTrusted(exePath, &program, error) != 0) {
        return -1;
    }
    if (!userAndDataFolderReady(uid, error)) {
        return -1;
    }
    const QString unit = xoqServiceUnitText(program, error);
    if (unit.isEmpty()) {
        return -1;
    }
    if (writeFileAtomic(xoqServiceUnitPath(), unit.toUtf8(), 0644, error) != 0 ||
        writeFileAtomic(xoqServicePolkitRulePath(), polkitText(uid).toUtf8(), 0644, error) != 0 ||
        writeFileAtomic(recordPath(), QByteArray::number(uint(uid)) + '\n', 0644, error) != 0) {
        return -1;
    }
    if (manageSystemd() && (systemctl({"daemon-reload"}, error) != 0 ||
                            systemctl({"enable", XOQ_SERVICE_UNIT_NAME}, error) != 0)) {
        return -1;
    }
    return 0;
}

int xoqServiceUninstall(QString *error)
{
    QString why;
    int rc = 0;
    // The package's unit and rule go with the package; only the user's record is install's.
    if (!xoqServicePackagedUnitPath().isEmpty()) {
        return recordPath().isEmpty() ? 0 : removeFile(recordPath(), error);
    }
    // A unit that was never enabled or is gone already is no reason to keep its files.
    if (manageSystemd() && QFileInfo::exists(xoqServiceUnitPath()) &&
        systemctl({"disable", "--now", XOQ_SERVICE_UNIT_NAME}, &why) != 0) {
        rc = -1;
    }
    // Without a service manager the service was started by hand; it goes first, as a stop
    // by systemd would take it, so that the machine is put back before its files go.
    if (!manageSystemd() && xoqServiceStopRunning(kStopWaitMs, &why) != 0) {
        setError(error, why);
        return -1;
    }
    const QString record = recordPath();
    for (const QString &path : {xoqServiceUnitPath(), xoqServicePolkitRulePath(), record}) {
        if (!path.isEmpty() && removeFile(path, why.isEmpty() ? &why : nullptr) != 0) {
            rc = -1;
        }
    }
    if (manageSystemd() && systemctl({"daemon-reload"}, why.isEmpty() ? &why : nullptr) != 0) {
        rc = -1;
    }
    if (rc != 0) {
        setError(error, why);
    }
    return rc;
}

QString xoqServiceAllowedUserPath()
{
    return recordPath();
}

int xoqServiceAllowedUid(uid_t *uid)
{
    const QString path = recordPath();
    if (path.isEmpty()) {
        return -1;
    }
    const XoqFd fd(open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return -1;
    }
    struct stat st;
    char text[kRecordMaxBytes + 1];
    ssize_t n = -1;
    if (fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && (st.st_uid == 0 || st.st_uid == geteuid()) &&
        st.st_size <= kRecordMaxBytes) {
        n = read(fd.get(), text, sizeof text - 1);
    }
    if (n <= 0) {
        qWarning() << "Unusable allowed-user record; only root may use the command channel";
        return -1;
    }
    text[n] = '\0';
    if (text[n - 1] == '\n') {
        text[n - 1] = '\0';
    }
    if (!parseUid(text, uid)) {
        qWarning() << "Unusable allowed-user record; only root may use the command channel";
        return -1;
    }
    return 0;
}
