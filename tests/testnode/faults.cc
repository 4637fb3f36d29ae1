/*
 * Turns texts such as "login=slow:250" into entries of the fault table. FaultTable::add checks the
 * route against a fixed list and leaves the rest to Fault::parse, which looks the kind up in a
 * table that says what argument it takes.
 */
#include "faults.h"

#include <QStringList>

namespace testnode {

namespace {

struct KindName {
    const char *name;
    Fault::Kind kind;
    bool numeric; // takes a number
    bool textual; // takes a text
};

const KindName kKinds[] = {
    {"silent", Fault::Kind::Silent, false, false},
    {"close", Fault::Kind::Close, false, false},
    {"slow", Fault::Kind::Slow, true, false},
    {"status", Fault::Kind::Status, true, false},
    {"empty", Fault::Kind::Empty, false, false},
    {"garbage", Fault::Kind::Garbage, false, false},
    {"json", Fault::Kind::Json, false, true},
    {"plain", Fault::Kind::Plain, false, true},
    {"wrong-key", Fault::Kind::WrongKey, false, false},
    {"bob-size", Fault::Kind::BobSize, true, false},
};

const QStringList kRoutes = {route::kEncInit,   route::kLogin,     route::kLogout, route::kTx,
                             route::kBugReport, route::kStreamCtl, route::kNews,   route::kNodeList,
                             route::kPing,      route::kSignUp,    route::kReset,  route::kStream};

} // namespace

Fault Fault::parse(const QString &text, bool *ok)
{
    // Only the first colon splits, so a JSON argument keeps its own colons.
    const int colon = text.indexOf(':');
    const QString name = colon < 0 ? text : text.left(colon);
    const QString argument = colon < 0 ? QString() : text.mid(colon + 1);
    *ok = false;
    for (const KindName &k : kKinds) {
        // A colon must be there exactly when the kind takes an argument: "close:1" and "slow" are
        // both refused, while "json:" passes with an empty text.
        if (name != QLatin1String(k.name) || (colon >= 0) != (k.numeric || k.textual)) {
            continue;
        }
        Fault fault;
        fault.kind = k.kind;
        if (k.numeric) {
            // "slow:250" gives 250; an empty, non-numeric or negative argument is refused.
            fault.number = argument.toInt(ok);
            *ok = *ok && fault.number >= 0;
        } else {
            fault.text = argument;
            *ok = true;
        }
        return *ok ? fault : Fault();
    }
    return Fault();
}

bool FaultTable::add(const QString &text)
{
    const int eq = text.indexOf('=');
    if (eq <= 0 || !kRoutes.contains(text.left(eq))) {
        return false;
    }
    bool ok = false;
    const Fault fault = Fault::parse(text.mid(eq + 1), &ok);
    // A refused text leaves the table as it was; an accepted one replaces the route's earlier
    // fault.
    if (ok) {
        set(text.left(eq), fault);
    }
    return ok;
}

} // namespace testnode
