#ifndef XOQ_APP_STARTUP_H
#define XOQ_APP_STARTUP_H
// The single steps of the windowed program's start-up, kept out of main so each can be tried on
// its own.

#include <QString>

#include <functional>

class QApplication;

namespace AppStartup {

enum class InstanceLock {
    Acquired,    // this process holds the per-user lock for its whole life
    HeldByOther, // another instance of the same user runs
    Unavailable, // no lock could be made; the program runs unguarded
};

// Takes the per-user lock (flock on "YaltoVPN.lock" in $XDG_RUNTIME_DIR, or, when that is unset,
// in the folder YaltoVPN-<uid> of the temp folder, made 0700 and refused when it is a link or
// belongs to someone else). Neither is followed through a link. The descriptor stays open, so
// the kernel drops the lock when the process ends in any way. *why gets the reason when
// Unavailable.
InstanceLock acquireInstanceLock(QString *why = nullptr);

// False only while another instance holds the lock: a lock that cannot be made must not keep the
// user from the program.
bool isFirstInstance();

// The path of the lock file for the current environment.
QString instanceLockPath();

// The settings file under the organisation and application names (after setIdentity).
QString settingsPath();

void loadFonts();
void initLogger(QApplication &app);

// Applies root + "/main_desktop.css" to the application. False, with a critical line logged,
// when the sheet cannot be read; then the program must not go on.
[[nodiscard]] bool loadStyleSheet(QApplication &app, const QString &root);

// Organisation, domain, name and version, before anything reads settings or logs.
void setIdentity(QApplication &app);

// Everything the program does once its application object exists: identity, fonts, the data
// objects, the logger, the style sheet and the window icon; then a_body (the event loop, or a test
// of the whole program) runs while they live; a_body owns the controller, so it goes while they
// still live; the data objects then save themselves.
// a_body's result, or 1 when the style sheet cannot be loaded.
int runProgram(QApplication &app, const std::function<int()> &a_body);

} // namespace AppStartup

#endif
