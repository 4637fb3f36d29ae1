#ifndef XOQ_INDICATOR_STATE_ABSTRACT_H
#define XOQ_INDICATOR_STATE_ABSTRACT_H
// One indicator's region of the service's state machine: a type state ("session", "stream",
// "tunnel") holding the four value states, and inside those the named steps of a connection.
// Entering a value state reports the indicator's new value; moving between the steps of one value
// reports nothing. Only the edges of the subclass's fixed table can be added, so a wrong wiring of
// the service shows up in the log at start instead of as an unexplained state.

#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QSignalTransition>
#include <QString>

#include <initializer_list>
#include <utility>

#include "xoq_indicator.h"
#include "xoq_state.h"

// The toolkit's form of a signal signature (the SIGNAL() code in front, normalised), from a bare
// signature such as "errorNetwork (const QString&)" or from the SIGNAL() form itself.
QByteArray xoqSignalSignature(const char *signal);

class XoqIndicatorStateAbstract : public QObject {
    Q_OBJECT
  public:
    using IndicatorState = XoqIndicator::State;

    explicit XoqIndicatorStateAbstract(QObject *parent = nullptr);
    ~XoqIndicatorStateAbstract() override;

    // Builds the region under parent (the machine): the type state named typeName, its four value
    // states named typeName + "False", "FalseToTrue", "True", "TrueToFalse", False being the
    // initial one. Subclasses call this first, then add their steps and allowed edges.
    virtual void initStates(QState *parent, const QString &typeName);

    void addAllowedTransition(XoqState *from, XoqState *to);
    void addAllowedTransitions(std::initializer_list<std::pair<XoqState *, XoqState *>> table);
    // Whether the table lets from go to to; a refusal is logged with both names.
    bool isTransitionAllowed(XoqState *from, XoqState *to) const;

    // Adds a signal transition from -> to on the sender's signal when the table allows it, else
    // logs "Transition not allowed" and adds nothing (null returned). The signal is a signature
    // ("errorNetwork(QString)", "errorNetwork (const QString&)" or the SIGNAL() form); the
    // toolkit normalises it and warns when the sender has no such signal.
    QSignalTransition *addTransition(XoqState *from, XoqState *to, const QObject *sender,
                                     const char *signal);
    // The same with a member-function pointer, checked when compiled.
    template <typename Func>
    QSignalTransition *
    addTransition(XoqState *from, XoqState *to,
                  const typename QtPrivate::FunctionPointer<Func>::Object *sender, Func signal)
    {
        if (!checkTransition(from, to)) {
            return nullptr;
        }
        auto *t = new QSignalTransition(sender, signal);
        t->setTargetState(to);
        from->addTransition(t);
        return t;
    }

    QString typeName() const { return m_typeName; }
    XoqState *typeState() const { return m_typeState; }
    XoqState *stateFalse() const { return m_false; }
    XoqState *stateFalseToTrue() const { return m_falseToTrue; }
    XoqState *stateTrue() const { return m_true; }
    XoqState *stateTrueToFalse() const { return m_trueToFalse; }
    // The value state of an indicator value; null for a value outside the four.
    XoqState *valueState(IndicatorState state) const;
    // The steps, in the order they were made.
    QList<XoqState *> subStates() const { return m_subStates; }
    // A state of this region by its full name ("sessionFalse_cdbLogouted") or, for a step, by
    // its suffix ("_cdbLogouted"); null when there is none.
    XoqState *findState(const QString &name) const;
    // The indicator value the region is in now (False before the machine runs).
    IndicatorState currentValue() const;

  signals:
    void stateChanged(XoqIndicator::State newState);

  protected:
    virtual void initAllowedTransitions() = 0;
    // Makes one step named group's name + suffix under group; the two network-error steps pass
    // errorState true.
    XoqState *addSubState(const QString &suffix, XoqState *group, bool errorState = false);
    // A step whose name is formed with another value state's name than its group's.
    XoqState *addSubState(const QString &suffix, XoqState *group, const XoqState *namedAfter,
                          bool errorState = false);

  private:
    bool checkTransition(XoqState *from, XoqState *to) const;

    QString m_typeName;
    XoqState *m_typeState = nullptr;   // not owned: a state of the machine
    XoqState *m_false = nullptr;       // not owned: a state of the machine
    XoqState *m_falseToTrue = nullptr; // not owned: a state of the machine
    XoqState *m_true = nullptr;        // not owned: a state of the machine
    XoqState *m_trueToFalse = nullptr; // not owned: a state of the machine
    QList<XoqState *> m_subStates;
    QMultiHash<const XoqState *, const XoqState *> m_allowedTransitions;
};

#endif
