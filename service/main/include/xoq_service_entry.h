#ifndef XOQ_SERVICE_ENTRY_H
#define XOQ_SERVICE_ENTRY_H
// The service's main routine: logging, the settings, the service object and the event loop,
// in the foreground as systemd runs it (Type=notify) or as root by hand.

namespace XoqServiceEntry {

// The exit code when the service cannot start (no settings folder, port taken).
constexpr int kInitFailed = 100;

// Runs the service until SIGTERM or SIGINT; 0 then, kInitFailed when it could not start.
int run(int argc, char **argv);
// Installs the service with the service manager for the invoking user, or takes it away; 0 on
// success, 1 with the reason on standard error otherwise.
int install(int argc, char **argv);
int uninstall(int argc, char **argv);
// Root only: ends the user's Connect as the user's Disconnect does, in the running service
// (waiting until it is Disconnected) or, where none runs, by clearing the stored request and
// lowering any guard left behind. 0 on success, 1 with the reason on standard error.
int disconnect(int argc, char **argv);

} // namespace XoqServiceEntry

#endif
