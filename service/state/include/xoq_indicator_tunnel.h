#ifndef XOQ_INDICATOR_TUNNEL_H
#define XOQ_INDICATOR_TUNNEL_H
// The "tunnel" indicator: the tunnel device, up, parked while the stream is rebuilt, or gone.

#include "xoq_indicator_state_abstract.h"

class XoqIndicatorTunnel : public XoqIndicatorStateAbstract {
    Q_OBJECT
  public:
    explicit XoqIndicatorTunnel(QObject *parent = nullptr);

    void initStates(QState *parent, const QString &typeName) override;

    XoqState *tunDisabled() const { return m_tunDisabled; }
    XoqState *tunEnabled() const { return m_tunEnabled; }
    XoqState *tunIdle() const { return m_tunIdle; }

  protected:
    void initAllowedTransitions() override;

  private:
    XoqState *m_tunDisabled = nullptr; // not owned: a state of the machine
    XoqState *m_tunEnabled = nullptr;  // not owned: a state of the machine
    XoqState *m_tunIdle = nullptr;     // not owned: a state of the machine
};

#endif
