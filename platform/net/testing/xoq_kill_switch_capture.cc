/*
 * Imitates a kill switch in memory for tests: it logs each call, keeps the last rules raised, and
 * fails on demand.
 */
#include "xoq_kill_switch_capture.h"

bool XoqKillSwitchCapture::raise(const XoqKillSwitchRules &rules, QString *error)
{
    operations << QStringLiteral("raise");
    // Rules that yield an empty ruleset fail too, and a failure leaves table and current
    // unchanged.
    if (refuse || ruleset(rules, error).isEmpty()) {
        if (refuse && error != nullptr) {
            *error = QStringLiteral("refused");
        }
        return false;
    }
    table = true;
    current = rules;
    return true;
}

bool XoqKillSwitchCapture::lower(QString *error)
{
    operations << QStringLiteral("lower");
    if (refuse) {
        if (error != nullptr) {
            *error = QStringLiteral("refused");
        }
        return false;
    }
    table = false;
    current = {};
    return true;
}
