#ifndef XOQ_RESOLVER_RESOLVCONF_BACKEND_H
#define XOQ_RESOLVER_RESOLVCONF_BACKEND_H

#include "xoq_resolver_config.h"

#include <QByteArray>
#include <QStringList>

// Name servers through resolvconf(8) (or openresolv), where that program keeps resolv.conf: the
// tunnel's servers go in as a record of their own named after the tunnel interface
// ("resolvconf -a tun.IFNAME", the nameserver lines on its input), and revert deletes that record
// again ("resolvconf -d tun.IFNAME"), so the program rebuilds the file the user had. Debian's
// resolvconf lists every record's servers in the order of its interface-order, where "tun*"
// comes before every link's record: the tunnel's servers come first. The record's
// name is kept in "resolvconf.interface" in stateDir, on disk before the record is added, so the
// next start deletes what a run that died left.
class XoqResolverResolvconfBackend : public XoqResolverConfig {
  public:
    XoqResolverResolvconfBackend(const QString &program, const QString &stateDir);

    // The resolvconf program of this machine, empty when there is none.
    static QString findProgram();
    // Whether the file at resolvConfPath is kept by a resolvconf: a link into a folder of one
    // ("/run/resolvconf/resolv.conf"), or a file whose opening comment names it.
    static bool managesFile(const QString &resolvConfPath);

    [[nodiscard]] bool setTunnelDns(int ifIndex, const QString &ifName,
                                    const QList<quint32> &servers, QString *error) override;
    [[nodiscard]] bool revert(QString *error) override;
    [[nodiscard]] bool restoreLeftover(QString *error) override;
    [[nodiscard]] bool flush() override { return false; }
    QString kind() const override { return QStringLiteral("resolvconf"); }

    QString recordPath() const;
    // The record of the tunnel interface tunName.
    static QString recordName(const QString &tunName);
    // The record given to "resolvconf -a": one "nameserver" line a server.
    static QByteArray recordFor(const QList<quint32> &servers);

  private:
    [[nodiscard]] bool run(const QStringList &arguments, const QByteArray &input, QString *error,
                           QByteArray *output = nullptr) const;
    // Whether the program is openresolv, which takes "-x"; asked once.
    bool takesExclusive();
    [[nodiscard]] bool deleteRecord(const QString &ifName, QString *error);

    QString m_program;
    QString m_stateDir;
    int m_takesExclusive = -1; // not asked yet
};

#endif
