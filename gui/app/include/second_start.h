#ifndef XOQ_SECOND_START_H
#define XOQ_SECOND_START_H
// A second start of the program by the same user brings the running window to the front instead
// of opening another: the first instance listens on a socket beside its single-instance lock, and
// a later start that finds the lock taken says "show" there and ends. This matters most where the
// desktop has no tray: the menu entry is then the only way back to a window the user lost.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace AppStartup {

// The socket beside the lock file, in the same private folder.
QString secondStartSocketPath();

// Asks the running instance to show its window; false when none listens (an instance of a
// version without the socket, or one that is just ending). Needs no application object.
bool askRunningInstanceToShow();

} // namespace AppStartup

class SecondStartListener : public QObject {
    Q_OBJECT
  public:
    explicit SecondStartListener(QObject *parent = nullptr);

    // Only the holder of the single-instance lock may call it: it takes over a socket file left
    // by an instance that ended without removing it. False, with the reason logged, when the
    // socket cannot be made; the program then runs without it.
    [[nodiscard]] bool listen();

  signals:
    // Another start of the program asked for the window.
    void showRequested();

  private:
    void onNewConnection();

    QLocalServer m_server;
};

#endif
