#ifndef XOQ_TAP_DRIVER_H
#define XOQ_TAP_DRIVER_H
// The work behind "tap driver" on Linux: the driver is the kernel's TUN driver, there when
// /dev/net/tun opens, and installing it loads the tun module. The service object connects the
// command's sigTapCheck to check() and sigTapInstall to install().

#include <QObject>
#include <QStringList>

#include <functional>

namespace XoqServiceCommands {
class XoqCmdTunTap;
} // namespace XoqServiceCommands

class XoqTapDriver : public QObject {
    Q_OBJECT
  public:
    using Check = std::function<bool()>;

    // Whether /dev/net/tun opens, as the network monitor asks it.
    static bool systemCheck();
    // The module loader as an argument vector; no shell ever sees it.
    static QStringList systemInstaller();

    // Answers on the command, which must outlive this object. The installer's first element is
    // the program, the rest its arguments.
    XoqTapDriver(XoqServiceCommands::XoqCmdTunTap *command, QObject *parent = nullptr,
                 Check check = systemCheck, QStringList installer = systemInstaller());

  public slots:
    // Answers "ok" when the driver is there, "error" when not.
    void check();
    // Starts the installer and returns at once; "ok" follows when it exits with 0. Any other end
    // is logged and not answered.
    void install();

  private:
    XoqServiceCommands::XoqCmdTunTap
        *const m_command; // not owned: the command that runs this driver
    const Check m_check;
    const QStringList m_installer;
};

#endif
