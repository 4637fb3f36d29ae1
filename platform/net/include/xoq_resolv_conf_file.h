#ifndef XOQ_RESOLV_CONF_FILE_H
#define XOQ_RESOLV_CONF_FILE_H

#include "xoq_resolver_config.h"

#include <QByteArray>

// Name servers through a resolv.conf file. Before the first change the file's bytes go to
// "resolv.conf.backup" and the bytes written to "resolv.conf.written", both in stateDir and
// both on disk before the file itself changes. The file is put back from the backup only while
// it still holds exactly what was written; a file someone else changed meanwhile is left alone
// and that is logged. A regular file is replaced atomically (a new file renamed over it); where
// that cannot be done (a bind-mounted file) it is rewritten in place. A symbolic link is never
// written through, for its target belongs to whoever keeps it: the link's text goes to
// "resolv.conf.link", a file of ours takes the link's place, and the same link returns.
class XoqResolvConfFile : public XoqResolverConfig {
  public:
    XoqResolvConfFile(const QString &path, const QString &stateDir);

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

    QString m_path;
    QString m_stateDir;
};

#endif
