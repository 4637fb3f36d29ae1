/*
 * Gives tunnel workers their common reporting and moves what the reader gathered into the tunnel's
 * hand-off.
 */
#include "xoq_tun_worker_abstract.h"

#include <QDebug>

#include "xoq_tun_abstract.h"

XoqTunWorkerAbstract::XoqTunWorkerAbstract(XoqTunAbstract *tunnel, WriteQueue *writeQueue,
                                           QWaitCondition *writeCondition,
                                           QReadWriteLock *writeLock)
    : m_tunnel(tunnel), m_writeQueue(writeQueue), m_writeCondition(writeCondition),
      m_writeLock(writeLock)
{
}

XoqTunWorkerAbstract::~XoqTunWorkerAbstract() = default;

void XoqTunWorkerAbstract::setupFinished(bool ok)
{
    // The start number lets a receiver tell this start's report from another's.
    emit setupReported(m_startNumber.load(), ok);
}

// True only if the hand-off was empty before, so batches added to a waiting backlog need no
// further readPackets signal.
bool XoqTunWorkerAbstract::flushBatch()
{
    if (m_reader.empty()) {
        return false;
    }
    XoqTunReader::Batch batch;
    const size_t bytes = m_reader.take(batch);
    return m_tunnel->handoff().put(batch, bytes);
}
