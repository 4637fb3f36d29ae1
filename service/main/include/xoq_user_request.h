#ifndef XOQ_USER_REQUEST_H
#define XOQ_USER_REQUEST_H
// The user's request, across the service's runs, and the one place that decides what becomes
// of it. Only the user ends a Connect: the Disconnect (from the window, the command channel or
// the program's `disconnect`), `uninstall` and the package's removal. Whatever else the service
// meets while the request is Connect (a stop it did not ask for, a start that finds the request
// stored, a failed attempt of any kind) leaves it Connect, stored and behind the guard, so that
// nothing leaves outside the tunnel until the user ends it. The service tells it what happened
// and carries out each answer; it holds no file, no guard and no clock of its own.

#include <QString>

class XoqUserRequest {
  public:
    enum class State {
        // Nothing is asked: no request is stored and no guard stands; traffic goes the way the
        // machine's routes say.
        Disconnect,
        // The user's Connect of this run: stored, the guard up from the Connect on (before the
        // first login, not once a first tunnel stood), tried until the user ends it.
        Connect,
        // A start found the user's Connect stored and connects again by itself, behind the guard
        // the last run left (raised again, for a run that ended before it stood).
        Resumed,
        // A stop the user did not ask for came while the request was Connect: the connection goes
        // down, the request and the guard outlive the process for the next start.
        OutlivesStop,
    };

    enum class Event {
        // The user's own requests.
        UserConnect,
        UserDisconnect,
        Uninstall,
        PackageRemoved,
        // A stop the user did not ask for: SIGTERM or SIGINT (a restart, an upgrade, a shutdown).
        UnaskedStop,
        // A start, with the request found stored or not.
        StartWithStored,
        StartWithNone,
        // The tunnel carries again.
        TunnelUp,
        // The machine's network changed (a disk may have room again by then).
        NetworkChanged,
        // The failed attempts, every kind of them: no control server answered; the control
        // server refused the login; the stream to the node broke or never stood; the node
        // refused the service; its address reply was refused; a renewal of the login failed.
        NoControlServer,
        LoginRefused,
        StreamLost,
        ServiceRefused,
        AddressRefused,
        RenewalFailed,
        // The request could not be stored for the next start (a full disk): the connection goes
        // on, but a restart would not resume it; every later event while it is Connect asks to
        // store it again, the stop the user did not ask for above all, until it is stored.
        StoreFailed,
        // A Save was carried out.
        Stored,
    };

    // What becomes of the stored request.
    enum class Store { Keep, Save, Clear };
    // What becomes of the guard: Raise is idempotent and follows the hosts reached outside it.
    enum class Guard { Keep, Raise, Lower };
    // What the window is told beyond each failure's own error.
    enum class Tell { Nothing, TrafficBlocked, RequestNotKept };

    struct Decision {
        Store store = Store::Keep;
        Guard guard = Guard::Keep;
        // Connect with the stored request.
        bool resume = false;
        Tell tell = Tell::Nothing;
    };

    // The error code and text of TrafficBlocked on "connection".
    static constexpr int kTrafficBlockedCode = 6545;
    static QString trafficBlockedText();
    // The same of RequestNotKept.
    static constexpr int kRequestNotKeptCode = 6546;
    static QString requestNotKeptText();

    Decision on(Event event);
    State state() const { return m_state; }
    // Connect or Resumed: attempts go on.
    bool wantsConnect() const { return m_state == State::Connect || m_state == State::Resumed; }
    static bool isFailure(Event event);
    // The user's Disconnect, uninstall, the package's removal: the only ends of a Connect.
    static bool isUsersEnd(Event event);
    static const char *name(State state);
    static const char *name(Event event);

  private:
    Decision onWhileDisconnected(Event event);
    Decision onWhileConnected(Event event);
    Decision endByUser();

    State m_state = State::Disconnect;
    // The window heard that traffic is blocked since the tunnel last carried.
    bool m_toldBlocked = false;
    // The Connect is not stored (and the window was told so): each later event saves it again.
    bool m_unsaved = false;
};

#endif
