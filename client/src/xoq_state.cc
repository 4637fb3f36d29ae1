/*
 * A state-machine state that logs its name each time it is entered, at warning level when built as
 * an error state.
 */
#include "xoq_state.h"

#include <QDebug>

XoqState::XoqState(const QString &name, QState *parent, bool errorState)
    : QState(parent), m_errorState(errorState), m_name(name)
{
    connect(this, &QState::entered, this, &XoqState::logEntry);
}

void XoqState::logEntry() const
{
    if (m_errorState) {
        qWarning() << "Entered in state" << m_name;
    } else {
        qInfo() << "Entered in state" << m_name;
    }
}
