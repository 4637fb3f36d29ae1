/*
 * Converts an indicator's type and state to text, and a state's text back. Both state conversions
 * use one table, so a state added there works in both directions; types are handled by a switch
 * instead.
 */
#include "xoq_indicator.h"

const QMap<XoqIndicator::State, QString> &xoqIndicatorStateNames()
{
    static const QMap<XoqIndicator::State, QString> names{
        {XoqIndicator::False, QStringLiteral("false")},
        {XoqIndicator::FalseToTrue, QStringLiteral("false_to_true")},
        {XoqIndicator::True, QStringLiteral("true")},
        {XoqIndicator::TrueToFalse, QStringLiteral("true_to_false")},
    };
    return names;
}

XoqIndicator::XoqIndicator(QObject *parent) : QObject(parent) {}

XoqIndicator::XoqIndicator(Type a_type, State a_state, QObject *parent)
    : QObject(parent), type(a_type), state(a_state)
{
}

QString XoqIndicator::typeToString() const
{
    switch (type) {
    case Type::Session:
        return QStringLiteral("session");
    case Type::Stream:
        return QStringLiteral("stream");
    case Type::Tunnel:
        return QStringLiteral("tunnel");
    }
    throw "Cant get string type in XoqIndicator";
}

QString XoqIndicator::stateToString() const
{
    return stateToString(state);
}

QString XoqIndicator::stateToString(State a_state)
{
    // A state outside the table gives a null string, not an exception.
    return xoqIndicatorStateNames().value(a_state);
}

XoqIndicator::State XoqIndicator::stateFromString(const QString &text)
{
    const auto &names = xoqIndicatorStateNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == text) {
            return it.key();
        }
    }
    // Unmatched text reads as False, the same result as "false"; the comparison is case-sensitive,
    // so "True" also ends here.
    return False;
}
