#ifndef XOQ_RESOLVER_CAPTURE_H
#define XOQ_RESOLVER_CAPTURE_H

#include "xoq_resolver_config.h"

#include <QStringList>

// A resolver configuration kept as data: what is in force now, and every call in order.
class XoqResolverCapture : public XoqResolverConfig {
  public:
    [[nodiscard]] bool setTunnelDns(int ifIndex, const QString &ifName,
                                    const QList<quint32> &servers, QString *error) override;
    [[nodiscard]] bool revert(QString *error) override;
    [[nodiscard]] bool restoreLeftover(QString *error) override;
    [[nodiscard]] bool flush() override;
    QString kind() const override { return QStringLiteral("capture"); }

    // "IFNAME SERVER... ~." while a tunnel setting is in force, empty otherwise.
    QString inForce;
    // "set ...", "revert", "leftover", "flush" in order.
    QStringList operations;
    bool failSet = false;
};

#endif
