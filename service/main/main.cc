// YaltoVPNService: runs the service in the foreground; "install" and "uninstall" set it up with
// the service manager and take it away again; "disconnect" ends the user's connection.
#include <cstdio>
#include <cstring>

#include <QByteArray>
#include <QCoreApplication>

#include "xoq_service_entry.h"

namespace {

// A failure to use the program as it is meant is no failure of the service: exit 2 tells the
// two apart for scripts, as getopt-based tools do.
constexpr int kUsageError = 2;

const char kUsage[] =
    "Usage: YaltoVPNService [install | uninstall | disconnect | --help | --version]\n";

const char kHelp[] =
    "Runs the YaltoVPN service in the foreground until SIGTERM or SIGINT (as root).\n"
    "\n"
    "  install      install the systemd unit and the polkit rule for the invoking user\n"
    "  uninstall    end the connection, stop the service and remove what install wrote\n"
    "  disconnect   end the connection as the user's Disconnect does (as root), also where\n"
    "               no service runs: the stored request goes, and any guard left behind\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when install, uninstall or disconnect fails, 2 for a wrong\n"
    "command line, "
    "100 when the service cannot start.\n";

bool is(const char *arg, const char *name)
{
    return strcmp(arg, name) == 0;
}

int usageError(const char *arg)
{
    fprintf(stderr, "YaltoVPNService: unknown argument '%s'\n%s", arg, kUsage);
    return kUsageError;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_BEARER_POLL_TIMEOUT", QByteArray::number(-1));
    if (argc < 2) {
        return XoqServiceEntry::run(argc, argv);
    }
    if (argc > 2) {
        return usageError(argv[2]);
    }
    const char *command = argv[1];
    if (is(command, "install")) {
        return XoqServiceEntry::install(argc, argv);
    }
    if (is(command, "uninstall")) {
        return XoqServiceEntry::uninstall(argc, argv);
    }
    if (is(command, "disconnect")) {
        return XoqServiceEntry::disconnect(argc, argv);
    }
    if (is(command, "--help") || is(command, "-h")) {
        printf("%s\n%s", kUsage, kHelp);
        return 0;
    }
    if (is(command, "--version") || is(command, "-V")) {
        printf("YaltoVPNService %s\n", XOQ_PROGRAM_VERSION);
        return 0;
    }
    return usageError(command);
}
