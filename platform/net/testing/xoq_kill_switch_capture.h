#ifndef XOQ_KILL_SWITCH_CAPTURE_H
#define XOQ_KILL_SWITCH_CAPTURE_H

#include "xoq_kill_switch.h"

#include <QStringList>

// The kill switch as data: the rules of the table that stands, what was asked in order, and a
// refusal to plant.
class XoqKillSwitchCapture : public XoqKillSwitch {
  public:
    [[nodiscard]] bool raise(const XoqKillSwitchRules &rules, QString *error) override;
    [[nodiscard]] bool lower(QString *error) override;
    bool raised() override { return table; }

    bool table = false;
    XoqKillSwitchRules current;
    // "raise" and "lower", in order.
    QStringList operations;
    // While set, every change is refused and the table stays as it is.
    bool refuse = false;
};

#endif
