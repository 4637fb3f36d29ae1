#ifndef XOQ_NET_EVENT_SOURCE_LINUX_H
#define XOQ_NET_EVENT_SOURCE_LINUX_H

#include "xoq_fd.h"
#include "xoq_net_event_source.h"

#include <thread>

struct nl_msg;
struct nl_object;
struct nl_sock;

// The kernel's announcements over an rtnetlink socket subscribed to the link, IPv4 address and
// IPv4 route groups, read on a thread of its own that an eventfd stops.
class XoqNetEventSourceLinux : public XoqNetEventSource {
    Q_OBJECT
  public:
    explicit XoqNetEventSourceLinux(QObject *parent = nullptr);
    ~XoqNetEventSourceLinux() override;

    [[nodiscard]] bool start(QString *error) override;
    void stop() override;

  private:
    void run();
    void seedLinks();
    static int onMessage(nl_msg *msg, void *self);
    void handle(int type, int flags, nl_object *object);

    nl_sock *m_sock = nullptr;
    XoqFd m_stopFd;
    std::thread m_thread;
};

#endif
