#ifndef XOQ_RESOLVER_CONFIG_H
#define XOQ_RESOLVER_CONFIG_H

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

// The system's name resolution while a tunnel is up: every query goes to the tunnel's name
// servers, and afterwards everything is as it was before. An implementation keeps what it needs
// to undo its change where a run that dies cannot lose it, so that the next start puts it back.
class XoqResolverConfig {
  public:
    virtual ~XoqResolverConfig();

    // The implementation for this machine's /etc/resolv.conf, with its state in stateDir.
    static std::unique_ptr<XoqResolverConfig> createDefault(const QString &stateDir);
    // The implementation for the file at resolvConfPath: systemd-resolved's where it runs, the
    // resolvconf one where resolvconfProgram (empty: none) keeps that file, otherwise the file
    // itself is rewritten. Its restoreLeftover undoes what a run that died left with any of
    // them, whichever that run had: the machine may have changed since.
    static std::unique_ptr<XoqResolverConfig> create(bool resolvedRunning,
                                                     const QString &resolvconfProgram,
                                                     const QString &resolvConfPath,
                                                     const QString &stateDir);

    // setTunnelDns makes servers (host order) the only name servers, reached through the tunnel
    // interface ifIndex / ifName. False with *error when nothing was changed.
    [[nodiscard]] virtual bool setTunnelDns(int ifIndex, const QString &ifName,
                                            const QList<quint32> &servers, QString *error) = 0;
    // revert undoes setTunnelDns. True when nothing of ours is left in force (also when there was
    // nothing to undo, and when someone else has changed the setting since: it is then theirs).
    [[nodiscard]] virtual bool revert(QString *error) = 0;
    // restoreLeftover undoes what a run that died before its revert left in force; called once
    // at start. True when nothing was left or it was undone.
    [[nodiscard]] virtual bool restoreLeftover(QString *error) = 0;
    // restoreOthersLeftover undoes only what back-ends other than this start's left (the machine
    // changed between the runs), keeping what this one left for it to take over. A back-end on
    // its own has no others.
    [[nodiscard]] virtual bool restoreOthersLeftover(QString *) { return true; }
    // flush drops the resolver's cached answers. False when there is no cache to reach.
    [[nodiscard]] virtual bool flush() = 0;
    // A short name for logs: "resolv.conf", "resolvconf", "resolved", "capture".
    virtual QString kind() const = 0;
};

#endif
