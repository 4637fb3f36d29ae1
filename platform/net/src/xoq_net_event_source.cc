/*
 * Remembers the last usable state of each interface, so that a link announcement goes out together
 * with the state before it.
 */
#include "xoq_net_event_source.h"

#include <net/if.h>

static bool usableOf(unsigned flags)
{
    return (flags & IFF_UP) && (flags & IFF_RUNNING);
}

XoqNetEventSource::XoqNetEventSource(QObject *parent) : QObject(parent)
{
    // Queued connections can carry these types between threads only once they are registered.
    qRegisterMetaType<XoqRoute>("XoqRoute");
    qRegisterMetaType<XoqNetEventSource::RouteChange>("XoqNetEventSource::RouteChange");
}

XoqNetEventSource::~XoqNetEventSource() = default;

void XoqNetEventSource::seedLink(int ifIndex, unsigned flags)
{
    QMutexLocker lock(&m_linksLock);
    m_usable.insert(ifIndex, usableOf(flags));
}

void XoqNetEventSource::deliverLink(int ifIndex, const QString &name, unsigned flags, bool removed)
{
    bool usable = !removed && usableOf(flags);
    bool was;
    {
        QMutexLocker lock(&m_linksLock);
        // An interface not seen before counts as unusable.
        was = m_usable.value(ifIndex, false);
        if (removed) {
            m_usable.remove(ifIndex);
        } else {
            m_usable.insert(ifIndex, usable);
        }
    }
    // Emitted with the lock released, so a directly connected slot may call back in without
    // deadlock.
    emit linkChanged(ifIndex, name, usable, was, removed);
}
