// YaltoVPNService: runs the service in the foreground; "install" and "uninstall" set it up with
// the service manager and take it away again.
#include <cstdio>
#include <cstring>

#include <QByteArray>
#include <QCoreApplication>

#include "xoq_service_entry.h"

int main(int argc, char **argv)
{
    qputenv("QT_BEARER_POLL_TIMEOUT", QByteArray::number(-1));
    if (argc < 2) {
        return XoqServiceEntry::run(argc, argv);
    }
    if (strcmp(argv[1], "install") == 0) {
        return XoqServiceEntry::install(argc, argv);
    }
    if (strcmp(argv[1], "uninstall") == 0) {
        return XoqServiceEntry::uninstall(argc, argv);
    }
    return 0;
}
