#ifndef XOQ_INDICATOR_SESSION_H
#define XOQ_INDICATOR_SESSION_H
// The "session" indicator: the login at a control server, from the key exchange to the logout.

#include "xoq_indicator_state_abstract.h"

class XoqIndicatorSession : public XoqIndicatorStateAbstract {
    Q_OBJECT
  public:
    explicit XoqIndicatorSession(QObject *parent = nullptr);

    void initStates(QState *parent, const QString &typeName) override;

    XoqState *cdbLogouted() const { return m_cdbLogouted; }
    XoqState *networkErr() const { return m_networkErr; }
    // Held in the True value (the session is still logged in while the logout is pending), but
    // named after the TrueToFalse value.
    XoqState *logoutRequest() const { return m_logoutRequest; }
    XoqState *cdbHSRequested() const { return m_cdbHSRequested; }
    XoqState *cdbHSReplied() const { return m_cdbHSReplied; }
    XoqState *cdbLogined() const { return m_cdbLogined; }

  protected:
    void initAllowedTransitions() override;

  private:
    XoqState *m_cdbLogouted = nullptr;    // not owned: a state of the machine
    XoqState *m_networkErr = nullptr;     // not owned: a state of the machine
    XoqState *m_logoutRequest = nullptr;  // not owned: a state of the machine
    XoqState *m_cdbHSRequested = nullptr; // not owned: a state of the machine
    XoqState *m_cdbHSReplied = nullptr;   // not owned: a state of the machine
    XoqState *m_cdbLogined = nullptr;     // not owned: a state of the machine
};

#endif
