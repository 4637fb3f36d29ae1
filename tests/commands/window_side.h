#ifndef XOQ_TESTS_WINDOW_SIDE_H
#define XOQ_TESTS_WINDOW_SIDE_H
// The window's command objects behind plain calls, for a test program whose own file holds the
// service's: each side's headers carry the same file names, so one file sees one side only.

#include <QObject>
#include <QString>

#include <memory>

class XoqJsonCmdController;

class WindowSide {
  public:
    WindowSide();
    ~WindowSide();

    // The window's controller, with "connection", "get user data", "get traffic stats" and
    // "tap driver" registered.
    XoqJsonCmdController &controller();

    void connect(const QString &address, quint16 port, const QString &user,
                 const QString &password);
    void disconnect();
    void requestUserData();
    void requestStats(bool on);
    void checkTap();

    // The objects whose signals a test watches (by the signatures the window's classes give).
    QObject *connectCmd();
    QObject *userDataCmd();
    QObject *statsCmd();
    QObject *tunTapCmd();

  private:
    struct Commands;
    std::unique_ptr<Commands> m_commands;
};

#endif
