#ifndef XOQ_KILL_SWITCH_NFT_H
#define XOQ_KILL_SWITCH_NFT_H

#include "xoq_kill_switch.h"

// The kill switch over libnftables: each change is one batch, which the kernel takes whole or
// not at all.
class XoqKillSwitchNft : public XoqKillSwitch {
  public:
    [[nodiscard]] bool raise(const XoqKillSwitchRules &rules, QString *error) override;
    [[nodiscard]] bool lower(QString *error) override;
    bool raised() override;
    // Runs text as one batch: false with *error (nft's own words) when the parser or the kernel
    // refuses any of it, in which case none of it took effect.
    [[nodiscard]] static bool apply(const QString &text, QString *error);
};

#endif
