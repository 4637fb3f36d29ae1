#ifndef XOQ_STATE_MACHINE_H
#define XOQ_STATE_MACHINE_H
// The service's one state machine: parallel regions for the session, stream and tunnel
// indicators and one for the user's request (connect or disconnect). It keeps the last value of
// each indicator, so a newly connected windowed program can be told all three at once, and
// reports every change of value.

#include <QCache>
#include <QList>
#include <QObject>
#include <QStateMachine>
#include <QStringList>

#include "xoq_indicator.h"
#include "xoq_indicator_session.h"
#include "xoq_indicator_stream.h"
#include "xoq_indicator_tunnel.h"
#include "xoq_state.h"

class XoqStateMachine : public QObject {
    Q_OBJECT
  public:
    // Builds every region in its initial state and starts the machine; the start takes effect
    // when the event loop next runs, so transitions added before then see the first entries.
    explicit XoqStateMachine(QObject *parent = nullptr);
    ~XoqStateMachine() override;

    // The process-wide machine: the one of the innermost live XoqSharedScope<XoqStateMachine>,
    // which the program's entry (or a test) owns; a use outside every scope stops the program.
    static XoqStateMachine *instance();

    XoqIndicatorSession *session() const { return m_session; }
    XoqIndicatorStream *stream() const { return m_stream; }
    XoqIndicatorTunnel *tunnel() const { return m_tunnel; }
    // The region of an indicator type.
    XoqIndicatorStateAbstract *indicator(XoqIndicator::Type type) const;

    XoqState *userRequest() const { return m_userRequest; }
    XoqState *userRequestDisconnect() const { return m_userRequestDisconnect; }
    XoqState *userRequestConnect() const { return m_userRequestConnect; }
    // Whether the user's request is Connect now.
    bool isUserRequestConnect() const;

    QStateMachine *machine() { return &m_machine; }
    const QStateMachine *machine() const { return &m_machine; }
    // The parallel state under the machine that holds the four regions.
    QState *regions() const { return m_regions; }

    // Any state of the machine by its full name, a step also by its suffix alone ("_cdbLogined":
    // the suffixes differ across the regions) or with its region's type name ("session",
    // "_cdbLogined"); null when there is none.
    XoqState *findState(const QString &name) const;
    XoqState *findState(const QString &typeName, const QString &suffix) const;
    // The names of the states the machine is in now, sorted.
    QStringList activeStateNames() const;

    // The last reported value of each indicator that has reported one, in no particular order.
    // The objects belong to the machine and keep their address; their fields change with the
    // indicators.
    const QList<XoqIndicator *> &indicators();

    // Plain transitions of the user-request region, without the table check: Disconnect to
    // Connect and Connect to Disconnect on the sender's signal (a signature, as for
    // XoqIndicatorStateAbstract::addTransition).
    QSignalTransition *addUserRequestConnectTransition(const QObject *sender, const char *signal);
    QSignalTransition *addUserRequestDisconnectTransition(const QObject *sender,
                                                          const char *signal);
    template <typename Func>
    QSignalTransition *
    addUserRequestConnectTransition(const typename QtPrivate::FunctionPointer<Func>::Object *sender,
                                    Func signal)
    {
        return m_userRequestDisconnect->addTransition(sender, signal, m_userRequestConnect);
    }
    template <typename Func>
    QSignalTransition *addUserRequestDisconnectTransition(
        const typename QtPrivate::FunctionPointer<Func>::Object *sender, Func signal)
    {
        return m_userRequestConnect->addTransition(sender, signal, m_userRequestDisconnect);
    }

  public slots:
    // Records the indicator's value and reports it.
    void setIndicatorState(int type, int state);

  signals:
    // The indicator's new value; the object lives only during the emission, so a receiver
    // keeps the fields, not the reference (all receivers run on the machine's thread).
    void stateChanged(const XoqIndicator &i);

  private:
    XoqIndicatorSession *m_session;              // a child of this object
    XoqIndicatorStream *m_stream;                // a child of this object
    XoqIndicatorTunnel *m_tunnel;                // a child of this object
    XoqState *m_userRequest = nullptr;           // not owned: a state of the machine
    XoqState *m_userRequestDisconnect = nullptr; // not owned: a state of the machine
    XoqState *m_userRequestConnect = nullptr;    // not owned: a state of the machine
    QStateMachine m_machine;
    QState *m_regions = nullptr; // not owned: a state of the machine
    QCache<int, XoqIndicator::State> m_cache;
    QList<XoqIndicator *> m_indicators;
    XoqIndicator *m_lastValues[3] = {};
};

#endif
