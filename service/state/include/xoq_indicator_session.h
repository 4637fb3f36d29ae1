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
    XoqState *m_cdbLogouted = nullptr;
    XoqState *m_networkErr = nullptr;
    XoqState *m_logoutRequest = nullptr;
    XoqState *m_cdbHSRequested = nullptr;
    XoqState *m_cdbHSReplied = nullptr;
    XoqState *m_cdbLogined = nullptr;
};

#endif
