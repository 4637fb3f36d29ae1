#ifndef XOQ_TESTS_SERVICE_LINK_WORDS_H
#define XOQ_TESTS_SERVICE_LINK_WORDS_H
// What the screens say, in English, while the window has no service: written out here, apart
// from the program's own texts, with the commands a user of a program beside no service of its
// own types (the unit where systemd runs, else the service's program behind sudo).

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace xoq_test {

// The service the window names: beside the program, as a build tree has it, or else where an
// install puts it, in sbin beside the program's bin.
inline QString serviceOfProgram()
{
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/YaltoVPNService");
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../sbin/YaltoVPNService"));
}

inline QString serviceLostWords()
{
    return QStringLiteral("The service has stopped, and the VPN with it: your traffic is not "
                          "protected. Waiting for the service to come back...");
}

inline QString serviceNotRunningWords()
{
    const QString start = QFileInfo(QStringLiteral("/run/systemd/system")).isDir()
                              ? QStringLiteral("systemctl start YaltoVPNService")
                              : QStringLiteral("sudo ") + serviceOfProgram();
    return QStringLiteral("The service YaltoVPNService is not running, so the VPN is off and "
                          "your traffic is not protected. Start it with the command %1 and the "
                          "window connects as soon as it answers.")
        .arg(start);
}

// No service binary beside the test program: nothing there could install it.
inline QString serviceNotInstalledWords()
{
    if (!QFileInfo(serviceOfProgram()).isExecutable()) {
        return QStringLiteral("The service YaltoVPNService is not installed, so the VPN is off and "
                              "your traffic is not protected. Install YaltoVPN again: the service "
                              "comes with it, and the window connects as soon as it runs.");
    }
    return QStringLiteral("The service YaltoVPNService is not installed, so the VPN is off and "
                          "your traffic is not protected. Install it with the command sudo %1 "
                          "install and the window connects as soon as it runs.")
        .arg(serviceOfProgram());
}

} // namespace xoq_test

#endif
