// The record of the running service, for an uninstall on a machine without a service manager:
// the process id alone, trusted only while that process runs this very program.
#include "xoq_service_install.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_process.h"

namespace {

constexpr int kPollMs = 50;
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
    int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    struct stat st;
    char text[kRecordMaxBytes + 1];
    ssize_t n = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_uid == 0 || st.st_uid == geteuid())) {
        n = read(fd, text, kRecordMaxBytes);
    }
    close(fd);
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
    int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    const QByteArray text = QByteArray::number(qlonglong(getpid())) + '\n';
    const bool written = write(fd, text.constData(), size_t(text.size())) == text.size();
    if (close(fd) != 0 || !written) {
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

int xoqServiceStopRunning(int timeoutMs, QString *error)
{
    const pid_t pid = recordedPid();
    if (pid == 0 || pid == getpid() || !runsThisProgram(pid)) {
        return 0;
    }
    qInfo() << "Stopping the running service, process" << pid;
    if (kill(pid, SIGTERM) != 0) {
        if (errno == ESRCH) {
            return 0;
        }
        if (error) {
            *error = QStringLiteral("cannot stop the running service (process %1): %2")
                         .arg(pid)
                         .arg(strerror(errno));
        }
        return -1;
    }
    QElapsedTimer clock;
    clock.start();
    // Gone or a zombie in every thread: the program link goes earlier, as the process drops its
    // memory, before the kernel closes its files (the TUN device, the channel socket).
    while (xoq_process_is_running(uint32_t(pid))) {
        if (clock.elapsed() > timeoutMs) {
            if (error) {
                *error = QStringLiteral("the running service (process %1) did not stop within "
                                        "%2 s")
                             .arg(pid)
                             .arg(timeoutMs / 1000);
            }
            return -1;
        }
        QThread::msleep(kPollMs);
    }
    return 0;
}
