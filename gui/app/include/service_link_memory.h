#ifndef XOQ_SERVICE_LINK_MEMORY_H
#define XOQ_SERVICE_LINK_MEMORY_H
// What the window keeps in mind of its link to the service across the states of its machine:
// whether it has launched the service in the current wait for one, and what became of the
// connection the user asked for when the service stopped and came back. The controller tells
// it what happened and asks it what to do; it knows nothing of the machine, the link or time.
//
// A start is tried once a wait: a service that dies as soon as it is launched is not launched
// again until a link has been made. A connection the service held when its link broke was
// dropped, and the window says so when a service is back with nothing connected, until the user
// asks for something or a connection stands again. A connection that a service met again builds
// before the user has asked for anything on the new link is the service's own resumption.

#include "app_state_machine.h"

class ServiceLinkMemory {
  public:
    // The window launched the service.
    void startTried() { m_startTried = true; }
    // A link to a service is made, a new one or the same one back.
    void linked();
    // The link broke: a connection the service held is dropped with it.
    void linkLost();
    // The connection's state as the window shows it.
    void reported(ConnectionState state);
    // The user asked for Connect or Disconnect, or a connection stands: nothing is dropped or
    // resumed any more.
    void settled();

    // Whether the wait for a service may still launch it.
    bool mayStartService() const { return !m_startTried; }
    // Whether a service back with nothing connected is to say the connection was dropped.
    bool dropped() const { return m_dropped; }
    // Whether a connection the service reports is its own resumption.
    bool mayResume() const { return m_mayResume; }
    // Whether the user's last request stands as Connect: a connection held or under way, also
    // one the link took with it, until the user asks for something else.
    bool connectAsked() const { return m_held || m_dropped; }

  private:
    bool m_startTried = false;
    // The last state reported holds a connection the user asked for.
    bool m_held = false;
    bool m_dropped = false;
    bool m_mayResume = false;
};

#endif
