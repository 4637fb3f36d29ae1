#ifndef XOQ_RESOLVER_FILE_BACKEND_H
#define XOQ_RESOLVER_FILE_BACKEND_H

#include "xoq_resolver_config.h"

#include <QByteArray>

#include <memory>

class QFileSystemWatcher;
class QTimer;

// Name servers through a resolv.conf file. Before the first change the file's bytes go to
// "resolv.conf.backup" and the bytes written to "resolv.conf.written", both in stateDir and
// both on disk before the file itself changes. The file is put back from the backup only while
// it still holds exactly what was written; a file someone else changed meanwhile is left alone
// and that is logged. A regular file is replaced atomically (a new file renamed over it); where
// that cannot be done (a bind-mounted file) it is rewritten in place, its room taken first, so a
// full disk leaves it as it was. A change whose records cannot all be kept is not made. A symbolic
// link is never written through, for its target belongs to whoever keeps it: the link's text goes
// to "resolv.conf.link", a file of ours takes the link's place, and the same link returns. Only a
// regular file (or a link to one) is read, and never with a wait: anything else is refused.
// While the tunnel's servers are in force the file is watched: one that a DHCP client rewrites
// becomes the backup that returns at revert, and the tunnel's servers go back in.
class XoqResolverFileBackend : public XoqResolverConfig {
  public:
    XoqResolverFileBackend(const QString &path, const QString &stateDir);
    ~XoqResolverFileBackend() override;

    [[nodiscard]] bool setTunnelDns(int ifIndex, const QString &ifName,
                                    const QList<quint32> &servers, QString *error) override;
    [[nodiscard]] bool revert(QString *error) override;
    [[nodiscard]] bool restoreLeftover(QString *error) override;
    [[nodiscard]] bool flush() override { return false; }
    QString kind() const override { return QStringLiteral("resolv.conf"); }

    QString backupPath() const;
    QString writtenPath() const;
    QString linkPath() const;
    // The content written for servers: a comment line, the "nameserver" lines, then the
    // "options" lines of the file it replaces.
    static QByteArray contentFor(const QList<quint32> &servers, const QByteArray &previous);

  private:
    [[nodiscard]] bool replace(const QByteArray &content, QString *error);
    [[nodiscard]] bool putBack(const QByteArray &backup, QString *error);
    [[nodiscard]] bool restoreLink(const QByteArray &linkText, QString *error);
    // Undoes the records of a change that failed: current is the file as it still is, ours
    // whether it held the tunnel's servers already.
    void forgetUnapplied(bool ours, const QByteArray &current);

    // Watches the file and its folder while the tunnel's servers are in force.
    void watch();
    // Puts the tunnel's servers back over a file someone else wrote since.
    void reassert();

    QString m_path;
    QString m_stateDir;
    QList<quint32> m_servers;
    // A writer's several steps (truncate, write) settle before the file is looked at.
    std::unique_ptr<QTimer> m_settle;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

#endif
