/*
 * Turns fault texts such as "truncated:3" into StreamFault values and hands out those that spoil
 * frames, one frame at a time. A table ties each name to its kind and to the sort of argument it
 * takes, and parsing checks the argument against that row. Accepted faults are stored by kind, and
 * takeFrameFault() uses up their counts as frames are sent.
 */
#include "stream_faults.h"

#include <QStringList>

namespace testnode {

namespace {

enum class Argument { None, OptionalCount, Number, Word };

struct KindName {
    const char *name;
    StreamFault::Kind kind;
    Argument argument;
    QStringList words; // the words a Word argument may be
};

// Rows are found by name, so their order is free. A new kind needs a row here, and a place in
// spoilsFrames() as well if it is to be taken per frame.
const KindName kKinds[] = {
    {"oversized", StreamFault::Kind::Oversized, Argument::OptionalCount, {}},
    {"truncated", StreamFault::Kind::Truncated, Argument::OptionalCount, {}},
    {"bad-signature", StreamFault::Kind::BadSignature, Argument::OptionalCount, {}},
    {"wrong-key", StreamFault::Kind::WrongKey, Argument::OptionalCount, {}},
    {"size-lie", StreamFault::Kind::SizeLie, Argument::Number, {}},
    {"iv-bit", StreamFault::Kind::IvBit, Argument::Number, {}},
    {"drop", StreamFault::Kind::Drop, Argument::OptionalCount, {}},
    {"no-keepalive", StreamFault::Kind::NoKeepAlive, Argument::None, {}},
    {"bad-receipt",
     StreamFault::Kind::BadReceipt,
     Argument::Word,
     {"size", "tail", "short", "uid", "max"}},
    {"bad-address",
     StreamFault::Kind::BadAddress,
     Argument::Word,
     {"zero", "loopback", "multicast", "broadcast", "this-network", "reserved", "link-local",
      "shared", "tunnel-network", "tunnel-broadcast", "lan", "node", "gateway-lan", "gateway-node",
      "gateway-link-local", "gateway-shared"}},
    {"repeat", StreamFault::Kind::Repeat, Argument::None, {}},
    {"bill", StreamFault::Kind::Bill, Argument::Number, {}},
    {"junk", StreamFault::Kind::Junk, Argument::Number, {}},
    {"service-error", StreamFault::Kind::ServiceError, Argument::Number, {}},
};

bool parseArgument(const KindName &k, bool given, const QString &argument, StreamFault &fault)
{
    bool ok = true;
    switch (k.argument) {
    case Argument::None:
        // Here "given" means that a colon was present, so even "repeat:" with nothing after it is
        // refused.
        return !given;
    case Argument::OptionalCount:
        // Without an argument "truncated" gets 1, one frame, and "drop" gets 0, at once. An empty
        // argument after the colon is no number and is refused.
        fault.number =
            given ? argument.toLongLong(&ok) : (k.kind == StreamFault::Kind::Drop ? 0 : 1);
        return ok && fault.number >= 0;
    case Argument::Number:
        fault.number = argument.toLongLong(&ok);
        // Each bracket restricts one kind and is true for the others. So size-lie refuses 0 but
        // takes negative numbers, iv-bit takes 0 to 63, and service-error takes what fits 32
        // unsigned bits.
        return given && ok && (k.kind != StreamFault::Kind::SizeLie || fault.number != 0) &&
               (k.kind != StreamFault::Kind::IvBit || (fault.number >= 0 && fault.number < 64)) &&
               (k.kind != StreamFault::Kind::ServiceError ||
                (fault.number >= 0 && fault.number <= 0xFFFFFFFFll)) &&
               (k.kind != StreamFault::Kind::Bill || fault.number >= 0) &&
               (k.kind != StreamFault::Kind::Junk || fault.number > 0);
    case Argument::Word:
        fault.text = argument;
        return given && k.words.contains(argument);
    }
    return false;
}

} // namespace

// Splits at the first colon, so "iv-bit:5" gives the name "iv-bit" and the argument "5". The ok
// pointer must not be null, since it is written on every path.
StreamFault StreamFault::parse(const QString &text, bool *ok)
{
    const int colon = text.indexOf(':');
    const QString name = colon < 0 ? text : text.left(colon);
    const QString argument = colon < 0 ? QString() : text.mid(colon + 1);
    *ok = false;
    for (const KindName &k : kKinds) {
        if (name != QLatin1String(k.name)) {
            continue;
        }
        StreamFault fault;
        fault.kind = k.kind;
        *ok = parseArgument(k, colon >= 0, argument, fault);
        // A refused argument may already have set fields of the fault, so a fresh one of kind None
        // is returned instead.
        return *ok ? fault : StreamFault();
    }
    return StreamFault();
}

// Kinds left out here, such as Drop, are never consumed by takeFrameFault() and stay in force
// until they are replaced or cleared.
bool StreamFault::spoilsFrames() const
{
    return kind == Kind::Oversized || kind == Kind::Truncated || kind == Kind::BadSignature ||
           kind == Kind::WrongKey || kind == Kind::SizeLie || kind == Kind::IvBit;
}

// A second fault of the same kind replaces the first, count included; a refused text leaves the
// stored faults unchanged.
bool StreamFaults::add(const QString &text)
{
    bool ok = false;
    const StreamFault fault = StreamFault::parse(text, &ok);
    if (ok) {
        set(fault);
    }
    return ok;
}

// Each call uses up one count, so it must be made once per frame. With several frame faults set,
// the hash's unspecified order picks which goes first.
StreamFault StreamFaults::takeFrameFault()
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        StreamFault &fault = it.value();
        if (!fault.spoilsFrames()) {
            continue;
        }
        // Copied before the erase below, which would leave the reference dangling. With
        // "truncated:3" the calls return the numbers 3, 2 and 1, and the last one removes the
        // fault.
        const StreamFault taken = fault;
        // The numbers of size-lie and iv-bit are no counts, so they spoil one frame; a count of 0
        // spoils every frame.
        if (fault.kind == StreamFault::Kind::SizeLie || fault.kind == StreamFault::Kind::IvBit ||
            fault.number == 1) {
            m_faults.erase(it);
        } else if (fault.number > 1) {
            --fault.number;
        }
        return taken;
    }
    return StreamFault();
}

} // namespace testnode
