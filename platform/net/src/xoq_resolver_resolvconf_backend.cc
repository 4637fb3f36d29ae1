/*
 * Gives the tunnel's name servers to the resolvconf program as a named record, and deletes that
 * record to undo it. The record's name is kept in a file in the state folder, written before the
 * program is asked to add anything, and revert and restoreLeftover work from that file alone. A
 * later process can therefore clean up after one that died. Each program run blocks the caller.
 */
#include "xoq_resolver_resolvconf_backend.h"

#include "xoq_net_types.h"
#include "xoq_state_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// How long one run of the program may take before it is killed and counts as failed.
const int kRunTimeoutMs = 10000;
// How much of a resolv.conf is read to find who generated it: its opening comment.
const qint64 kHeaderBytes = 4096;

// Searched in this order, first match wins; PATH is not consulted.
const char *const kProgramFolders[] = {"/usr/sbin", "/sbin", "/usr/bin", "/bin"};

bool readRecordName(const QString &path, QString *name)
{
    QByteArray bytes;
    if (!XoqStateFile::read(path, &bytes)) {
        return false;
    }
    *name = QString::fromUtf8(bytes).trimmed();
    // A blank file counts as no record, just like one that cannot be read.
    return !name->isEmpty();
}

// A record name the program takes as a name: not an option, not a path.
bool isRecordName(const QString &name)
{
    // The name becomes an argument of its own, so "-d" would be read as an option.
    return !name.isEmpty() && !name.startsWith(QLatin1Char('-')) &&
           !name.contains(QLatin1Char('/'));
}

bool openingCommentNamesResolvconf(const QString &path)
{
    QByteArray bytes;
    QString ignored;
    if (!XoqStateFile::readRegular(path, XoqStateFile::kResolverFileMaxBytes, &bytes, &ignored)) {
        return false;
    }
    for (const QByteArray &line : bytes.left(kHeaderBytes).split('\n')) {
        // The first line without a leading '#', an empty one included, ends the opening comment; a
        // mention of resolvconf further down does not count.
        if (!line.startsWith('#')) {
            return false;
        }
        if (line.contains("resolvconf")) {
            return true;
        }
    }
    return false;
}

} // namespace

XoqResolverResolvconfBackend::XoqResolverResolvconfBackend(const QString &program,
                                                           const QString &stateDir)
    : m_program(program), m_stateDir(stateDir)
{
}

QString XoqResolverResolvconfBackend::findProgram()
{
    for (const char *folder : kProgramFolders) {
        QFileInfo candidate(QString::fromLatin1(folder) + QStringLiteral("/resolvconf"));
        if (candidate.isFile() && candidate.isExecutable()) {
            return candidate.absoluteFilePath();
        }
    }
    return QString();
}

// A link is judged by its target alone, for example /run/resolvconf/resolv.conf; a plain file by
// its opening comment.
bool XoqResolverResolvconfBackend::managesFile(const QString &resolvConfPath)
{
    QFileInfo info(resolvConfPath);
    if (info.isSymLink()) {
        return info.symLinkTarget().contains(QStringLiteral("/resolvconf/"));
    }
    return openingCommentNamesResolvconf(resolvConfPath);
}

QString XoqResolverResolvconfBackend::recordPath() const
{
    return m_stateDir + QStringLiteral("/resolvconf.interface");
}

// This is the program's standard input for -a: one nameserver line per server, in list order, and
// no search or options lines.
QByteArray XoqResolverResolvconfBackend::recordFor(const QList<quint32> &servers)
{
    QByteArray out;
    for (quint32 s : servers) {
        out += "nameserver " + XoqNet::toText(s).toLatin1() + '\n';
    }
    return out;
}

// Succeeds only on a normal exit with code 0. Starting and finishing have a time limit each, so a
// call can take longer than kRunTimeoutMs.
bool XoqResolverResolvconfBackend::run(const QStringList &arguments, const QByteArray &input,
                                       QString *error, QByteArray *output) const
{
    QProcess proc;
    proc.setProgram(m_program);
    proc.setArguments(arguments);
    // Error output joins standard output, so the failure text built below includes what the
    // program complained about.
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(QIODevice::ReadWrite);
    if (!proc.waitForStarted(kRunTimeoutMs)) {
        if (error != nullptr) {
            *error = m_program + QStringLiteral(": ") + proc.errorString();
        }
        return false;
    }
    proc.write(input);
    // Closing the channel gives the program its end of input; one that reads until then would
    // otherwise wait for the time limit.
    proc.closeWriteChannel();
    if (!proc.waitForFinished(kRunTimeoutMs)) {
        proc.kill();
        // Reaps the killed process before proc is destroyed.
        proc.waitForFinished(kRunTimeoutMs);
        if (error != nullptr) {
            *error = m_program + QStringLiteral(" did not finish in time");
        }
        return false;
    }
    bool ok = proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
    if (ok && output != nullptr) {
        *output = proc.readAll();
    }
    if (!ok && error != nullptr) {
        *error = QStringLiteral("%1 %2 failed (%3): %4")
                     .arg(m_program, arguments.join(QLatin1Char(' ')))
                     .arg(proc.exitCode())
                     .arg(QString::fromLocal8Bit(proc.readAll()).trimmed());
    }
    return ok;
}

bool XoqResolverResolvconfBackend::takesExclusive()
{
    // Negative means not asked yet. The answer is kept as 0 or 1, so the program is asked once per
    // object, and a failed run also settles it as 0.
    if (m_takesExclusive < 0) {
        // resolvconf(8) of Debian knows no --version and fails: it lists every record's servers.
        QByteArray version;
        QString ignored;
        m_takesExclusive = run({QStringLiteral("--version")}, QByteArray(), &ignored, &version) &&
                           version.startsWith("openresolv");
    }
    return m_takesExclusive == 1;
}

bool XoqResolverResolvconfBackend::deleteRecord(const QString &ifName, QString *error)
{
    // A name that fails the check is not passed to the program; only its file is dropped. When the
    // program fails, the file stays, so a later revert can try again.
    if (isRecordName(ifName) && !run({QStringLiteral("-d"), ifName}, QByteArray(), error)) {
        return false;
    }
    QFile::remove(recordPath());
    return true;
}

QString XoqResolverResolvconfBackend::recordName(const QString &ifName)
{
    return QStringLiteral("tun.") + ifName;
}

bool XoqResolverResolvconfBackend::setTunnelDns(int, const QString &tunName,
                                                const QList<quint32> &servers, QString *error)
{
    const QString ifName = recordName(tunName);
    // The bare name is checked, since the prefixed one could not start with '-': "-x" would become
    // "tun.-x" and pass.
    if (!isRecordName(tunName)) {
        if (error != nullptr) {
            *error = QStringLiteral("not an interface name for resolvconf: ") + tunName;
        }
        return false;
    }
    QString previous;
    // The file holds one name only, so a record under another name must go before it is
    // overwritten, or nothing would remember to delete it.
    if (readRecordName(recordPath(), &previous) && previous != ifName &&
        !deleteRecord(previous, error)) {
        return false;
    }
    // Saved before the program runs: if the process dies in between, the next start still finds
    // the name to delete.
    if (!QDir().mkpath(m_stateDir) ||
        !XoqStateFile::save(recordPath(), ifName.toUtf8() + '\n', error)) {
        return false;
    }
    QStringList add{QStringLiteral("-a"), ifName};
    // With -x openresolv uses this record's servers alone; without it, other interfaces' servers
    // may stay in use beside the tunnel's.
    if (takesExclusive()) {
        add.prepend(QStringLiteral("-x"));
    }
    if (run(add, recordFor(servers), error)) {
        return true;
    }
    // Whatever part of the record the program took goes again: nothing is left changed.
    QString ignored;
    (void)deleteRecord(ifName, &ignored);
    return false;
}

bool XoqResolverResolvconfBackend::revert(QString *error)
{
    QString ifName;
    // No recorded name means nothing was added or it is already deleted, so a repeated revert
    // succeeds without running the program.
    if (!readRecordName(recordPath(), &ifName)) {
        return true;
    }
    return deleteRecord(ifName, error);
}

// Does the same as revert, with a log line, and needs no earlier setTunnelDns on this object.
bool XoqResolverResolvconfBackend::restoreLeftover(QString *error)
{
    QString ifName;
    if (!readRecordName(recordPath(), &ifName)) {
        return true;
    }
    qInfo().noquote() << "[TunTap] Deleting the resolvconf record" << ifName
                      << "left by an earlier run";
    return deleteRecord(ifName, error);
}
