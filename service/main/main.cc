// YaltoVPNService: runs the service in the foreground; "install" and "uninstall" set it up with
// the service manager and take it away again.
#include <cstdio>
#include <cstring>

#include <QByteArray>
#include <QFileInfo>

#include "xoq_service_entry.h"
#include "xoq_service_install.h"

int main(int argc, char **argv)
{
    qputenv("QT_BEARER_POLL_TIMEOUT", QByteArray::number(-1));
    if (argc < 2) {
        return XoqServiceEntry::run(argc, argv);
    }
    QString error;
    if (strcmp(argv[1], "install") == 0) {
        printf("Installing service...\n");
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        if (xoqServiceInstall(exe, xoqServiceInstallingUid(), &error) != 0) {
            fprintf(stderr, "install: %s\n", qPrintable(error));
            return 1;
        }
        printf("Successful set rights for service\n");
    } else if (strcmp(argv[1], "uninstall") == 0) {
        if (xoqServiceUninstall(&error) != 0) {
            fprintf(stderr, "uninstall: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
