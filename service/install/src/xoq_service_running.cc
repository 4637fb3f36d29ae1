// The record of the running service, for an uninstall on a machine without a service manager:
// the process id alone, trusted only while that process runs this very program.
#include "xoq_service_install.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "xoq_fd.h"

namespace {

// How often a wait for the stopped service looks at the clock; it ends as soon as the process
// does.
constexpr int kPollMs = 50;
// The kernel's process descriptors, by their system calls: not every C library declares them.
int openProcess(pid_t pid)
{
    return int(syscall(SYS_pidfd_open, pid, 0));
}

int signalProcess(int pidfd, int sig)
{
    return int(syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0));
}

// A process id and a line end.
constexpr ssize_t kRecordMaxBytes = 16;

// The id the record holds, 0 when there is none or it is not sound (reached through a link, not
// root's or this process owner's, not one positive decimal number).
pid_t recordedPid()
{
    const QString path = xoqServiceRunningRecordPath();
    if (path.isEmpty()) {
        return 0;
    }
    const XoqFd fd(open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return 0;
    }
    struct stat st;
    char text[kRecordMaxBytes + 1];
    ssize_t n = -1;
    if (fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_uid == 0 || st.st_uid == geteuid())) {
        n = read(fd.get(), text, kRecordMaxBytes);
    }
    if (n <= 0) {
        return 0;
    }
    text[n] = '\0';
    bool ok = false;
    const qlonglong pid = QByteArray(text).trimmed().toLongLong(&ok);
    return ok && pid > 0 && pid < (1ll << 30) ? pid_t(pid) : 0;
}

// Whether the process runs the program this process runs (the same file, not only the name).
bool runsThisProgram(pid_t pid)
{
    struct stat self;
    struct stat other;
    const QByteArray exe = "/proc/" + QByteArray::number(pid) + "/exe";
    return stat("/proc/self/exe", &self) == 0 && stat(exe.constData(), &other) == 0 &&
           self.st_dev == other.st_dev && self.st_ino == other.st_ino;
}

} // namespace

int xoqServiceRecordRunning()
{
    const QString path = xoqServiceRunningRecordPath();
    if (path.isEmpty()) {
        return -1;
    }
    const QByteArray name = QFile::encodeName(path);
    // The folder is root's alone; a stale record goes, a link there is replaced, not followed.
    unlink(name.constData());
    XoqFd fd(open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        return -1;
    }
    const QByteArray text = QByteArray::number(qlonglong(getpid())) + '\n';
    const bool written = write(fd.get(), text.constData(), size_t(text.size())) == text.size();
    if (fd.close() != 0 || !written) {
        unlink(name.constData());
        return -1;
    }
    return 0;
}

void xoqServiceForgetRunning()
{
    if (recordedPid() == getpid()) {
        unlink(QFile::encodeName(xoqServiceRunningRecordPath()).constData());
    }
}

#ifdef XOQ_TEST_SEAMS
namespace {
std::function<void(pid_t)> stopCheckedHook;
}

void xoqServiceSetStopCheckedHook(std::function<void(pid_t)> hook)
{
    stopCheckedHook = std::move(hook);
}
#endif

int xoqServiceStopRunning(int timeoutMs, QString *error)
{
    const pid_t pid = recordedPid();
    if (pid == 0 || pid == getpid()) {
        return 0;
    }
    // The descriptor holds on to the process the id names now: should it end and its id go to
    // another process while it is checked, the signal below finds it gone instead of hitting
    // that other one.
    // A process gone already is stopped; any other failure is told.
    const auto failed = [&](int err) {
        if (err == ESRCH) {
            return 0;
        }
        if (error) {
            *error = QStringLiteral("cannot stop the running service (process %1): %2")
                         .arg(pid)
                         .arg(strerror(err));
        }
        return -1;
    };
    const XoqFd pidfd(openProcess(pid));
    if (!pidfd.valid()) {
        return failed(errno);
    }
    // Checked by its id, which is still that process's as long as the process is there: the
    // signal's success says it was.
    if (!runsThisProgram(pid)) {
        return 0;
    }
#ifdef XOQ_TEST_SEAMS
    if (stopCheckedHook) {
        stopCheckedHook(pid);
    }
#endif
    qInfo() << "Stopping the running service, process" << pid;
    if (signalProcess(pidfd.get(), SIGTERM) != 0) {
        return failed(errno);
    }
    // Readable once the process has ended in every thread, after the kernel has closed its files
    // (the TUN device, the channel socket).
    QElapsedTimer clock;
    clock.start();
    int ready = 0;
    while (ready <= 0) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            break;
        }
        struct pollfd p = {pidfd.get(), POLLIN, 0};
        ready = poll(&p, 1, int(qMin<qint64>(left, kPollMs)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
    }
    if (ready <= 0) {
        if (error) {
            *error = QStringLiteral("the running service (process %1) did not stop within "
                                    "%2 s")
                         .arg(pid)
                         .arg(timeoutMs / 1000);
        }
        return -1;
    }
    return 0;
}
