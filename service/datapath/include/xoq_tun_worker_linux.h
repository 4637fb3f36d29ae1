#ifndef XOQ_TUN_WORKER_LINUX_H
#define XOQ_TUN_WORKER_LINUX_H

#include <poll.h>
#include <sys/types.h>

#include "xoq_tun_worker_abstract.h"

class XoqTunLink;

// The worker over a TUN descriptor: each read is one whole packet, as the kernel hands them out.
// It waits on the descriptor, the link's stop event and the hand-off's resume event together, so
// a stop wakes it without the descriptor being closed under it; then it reads without blocking
// until the device is empty or the batch is full. While the hand-off's gate is closed, or while
// the event-loop thread holds the reads, it waits without looking at the device.
class XoqTunWorkerLinux : public XoqTunWorkerAbstract {
    Q_OBJECT
  public:
    static constexpr ssize_t kReadStopped = -3;
    static constexpr ssize_t kReadFailed = -1;
    // A device that gives the worker nothing for this long carries light traffic: the reads go
    // back to the event-loop thread, where a packet costs one thread wake-up instead of two.
    // Under load packets come far more often, so the reads stay here.
    static constexpr int kQuietMs = 2;

    XoqTunWorkerLinux(XoqTunAbstract *tunnel, XoqTunLink *link, WriteQueue *writeQueue,
                      QWaitCondition *writeCondition, QReadWriteLock *writeLock);

  public slots:
    void loop() override;

  private:
    static constexpr ssize_t kWaitAgain = -2;
    static constexpr int kPollFds = 3;

    // Waits until the device has a packet, the gate is open and the reads are the worker's: 0,
    // kReadStopped once the stop event is set, kReadFailed when the wait fails or the descriptor
    // hangs up. A device quiet for kQuietMs gives the reads back to the event-loop thread.
    ssize_t waitReadable(int fd);
    // The reads are this thread's and the gate is open (else it waits to be told it opened).
    bool watchesDevice();
    // What one wait on the device, the gate's resume event and the stop event (in this order)
    // came to: kWaitAgain to wait once more, else as waitReadable.
    ssize_t pollOutcome(const struct pollfd (&fds)[kPollFds], int ready, bool watching);
    void handReadsBack();
    // Reads what the device holds into the batch, up to its bounds: the packets read (0 when
    // none was there after all), or kReadFailed.
    ssize_t readBatch(int fd);

    XoqTunLink *m_link;       // not owned: the tunnel's
    int m_nonBlockingFd = -1; // the device descriptor already set not to block
};

#endif
