#ifndef XOQ_TUN_WORKER_LINUX_H
#define XOQ_TUN_WORKER_LINUX_H

#include <sys/types.h>

#include "xoq_tun_worker_abstract.h"

class XoqTunLink;

// The worker over a TUN descriptor: each read is one whole packet, as the kernel hands them out.
// A blocked read waits on the descriptor and on the process's wake-up pipe together, so a stop
// wakes it without the descriptor being closed under it.
class XoqTunWorkerLinux : public XoqTunWorkerAbstract {
    Q_OBJECT
  public:
    static constexpr ssize_t kReadStopped = -3;
    static constexpr ssize_t kReadFailed = -1;

    XoqTunWorkerLinux(XoqTunAbstract *tunnel, XoqTunLink *link, WriteQueue *writeQueue,
                      QWaitCondition *writeCondition, QReadWriteLock *writeLock);

    void wake() override;

  public slots:
    void loop() override;

  private:
    // One packet into the read buffer: its length (> 0), kReadStopped once the stop event is
    // set, kReadFailed when the read fails or the descriptor hangs up.
    ssize_t readTun();

    XoqTunLink *m_link;
    int m_wakeFd;
};

#endif
