/*
 * Builds one indicator's region of states and guards the wiring between its steps. initStates
 * makes the type state and its value states, addSubState puts steps under them, and
 * addAllowedTransition records the permitted edges. addTransition consults that table before it
 * creates anything, so the table has to be filled first. At run time, entering a value state
 * becomes a stateChanged signal with its value.
 */
#include "xoq_indicator_state_abstract.h"

#include <QDebug>
#include <QMetaObject>

XoqIndicatorStateAbstract::XoqIndicatorStateAbstract(QObject *parent) : QObject(parent) {}

XoqIndicatorStateAbstract::~XoqIndicatorStateAbstract() = default;

void XoqIndicatorStateAbstract::initStates(QState *parent, const QString &typeName)
{
    m_typeName = typeName;
    m_typeState = new XoqState(typeName, parent);
    m_false = new XoqState(typeName + QLatin1String("False"), m_typeState);
    m_falseToTrue = new XoqState(typeName + QLatin1String("FalseToTrue"), m_typeState);
    m_true = new XoqState(typeName + QLatin1String("True"), m_typeState);
    m_trueToFalse = new XoqState(typeName + QLatin1String("TrueToFalse"), m_typeState);
    m_typeState->setInitialState(m_false);

    const std::pair<XoqState *, IndicatorState> values[] = {
        {m_false, XoqIndicator::False},
        {m_falseToTrue, XoqIndicator::FalseToTrue},
        {m_true, XoqIndicator::True},
        {m_trueToFalse, XoqIndicator::TrueToFalse},
    };
    for (const auto &[state, value] : values) {
        // The value is copied by an init-capture because C++17 lambdas can't capture a structured
        // binding by name. A move from a step of FalseToTrue to one of True enters True and emits
        // once; a move between two steps of True leaves it active and emits nothing.
        connect(state, &QState::entered, this, [this, value = value] { emit stateChanged(value); });
    }
}

XoqState *XoqIndicatorStateAbstract::addSubState(const QString &suffix, XoqState *group,
                                                 bool errorState)
{
    return addSubState(suffix, group, group, errorState);
}

XoqState *XoqIndicatorStateAbstract::addSubState(const QString &suffix, XoqState *group,
                                                 const XoqState *namedAfter, bool errorState)
{
    // The parent comes from group and the name from namedAfter: group True with namedAfter
    // TrueToFalse gives a step inside True called "sessionTrueToFalse_logoutRequest".
    auto *state = new XoqState(namedAfter->name() + suffix, group, errorState);
    m_subStates.append(state);
    return state;
}

void XoqIndicatorStateAbstract::addAllowedTransition(XoqState *from, XoqState *to)
{
    m_allowedTransitions.insert(from, to);
}

void XoqIndicatorStateAbstract::addAllowedTransitions(
    std::initializer_list<std::pair<XoqState *, XoqState *>> table)
{
    for (const auto &[from, to] : table) {
        addAllowedTransition(from, to);
    }
}

bool XoqIndicatorStateAbstract::isTransitionAllowed(XoqState *from, XoqState *to) const
{
    // Edges have a direction: allowing A to B doesn't allow B to A. One step can have several
    // targets, and an empty list means it has no outgoing edge in the table, which gets a message
    // of its own.
    const QList<const XoqState *> targets = m_allowedTransitions.values(from);
    if (targets.contains(to)) {
        return true;
    }
    if (!targets.isEmpty()) {
        qWarning() << "Transition from" << from->name() << "to" << to->name() << "not allowed";
    } else {
        qWarning() << from->name() + QLatin1String(" state not contain in allowedTransitions map");
    }
    return false;
}

bool XoqIndicatorStateAbstract::checkTransition(XoqState *from, XoqState *to) const
{
    // The null tests must come first, because a refusal in isTransitionAllowed reads both names.
    if (from && to && isTransitionAllowed(from, to)) {
        return true;
    }
    qWarning() << "Transition not allowed";
    return false;
}

QSignalTransition *XoqIndicatorStateAbstract::addTransition(XoqState *from, XoqState *to,
                                                            const QObject *sender,
                                                            const char *signal)
{
    if (!checkTransition(from, to)) {
        return nullptr;
    }
    auto *t = new QSignalTransition(sender, xoqSignalSignature(signal).constData());
    t->setTargetState(to);
    // The source state takes ownership of the transition, so the returned pointer is not the
    // caller's to delete.
    from->addTransition(t);
    return t;
}

XoqState *XoqIndicatorStateAbstract::valueState(IndicatorState state) const
{
    switch (state) {
    case XoqIndicator::False:
        return m_false;
    case XoqIndicator::FalseToTrue:
        return m_falseToTrue;
    case XoqIndicator::True:
        return m_true;
    case XoqIndicator::TrueToFalse:
        return m_trueToFalse;
    }
    return nullptr;
}

XoqState *XoqIndicatorStateAbstract::findState(const QString &name) const
{
    for (XoqState *s : {m_typeState, m_false, m_falseToTrue, m_true, m_trueToFalse}) {
        // These pointers are null until initStates has run.
        if (s && s->name() == name) {
            return s;
        }
    }
    for (XoqState *s : m_subStates) {
        // A suffix needs its underscore: "_networkErr" finds "sessionFalse_networkErr", while
        // "networkErr" finds nothing. If several steps ended alike, the one made first would be
        // returned.
        if (s->name() == name || (name.startsWith(QLatin1Char('_')) && s->name().endsWith(name))) {
            return s;
        }
    }
    return nullptr;
}

XoqIndicator::State XoqIndicatorStateAbstract::currentValue() const
{
    // False is not tested, as it is also the answer when no value state is active.
    for (IndicatorState v :
         {XoqIndicator::FalseToTrue, XoqIndicator::True, XoqIndicator::TrueToFalse}) {
        if (valueState(v) && valueState(v)->active()) {
            return v;
        }
    }
    return XoqIndicator::False;
}

QByteArray xoqSignalSignature(const char *signal)
{
    QByteArray text(signal ? signal : "");
    // The SIGNAL() form carries the toolkit's code in front; a bare signature gets it here.
    if (!text.isEmpty() && text.at(0) == '2') {
        text.remove(0, 1);
    }
    // "errorNetwork (const QString&)" and "2errorNetwork(QString)" both end as
    // "2errorNetwork(QString)"; null ends as "2" alone.
    return '2' + QMetaObject::normalizedSignature(text.constData());
}
