#ifndef XOQ_STATE_H
#define XOQ_STATE_H

#include <QState>

// A state-machine state with a name and an error flag; each entry is logged, at warning level
// for an error state and at info level otherwise, so the log shows every step taken.
class XoqState : public QState {
    Q_OBJECT
  public:
    XoqState(const QString &name, QState *parent, bool errorState = false);

    QString name() const { return m_name; }
    bool isErrorState() const { return m_errorState; }

  private:
    void logEntry() const;

    const bool m_errorState;
    const QString m_name;
};

#endif
