/*
 * Turns SIGTERM and SIGINT into one stopService signal raised on the Qt event loop, where ordinary
 * code may run. The handler only writes the signal's number into a pipe; the socket notifier then
 * wakes onSignalPipe, which empties the pipe, tells systemd that the service is stopping and emits
 * the signal.
 */
#include "service_proc_class.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

namespace {

// Global because a signal handler has no object to reach; -1 marks an end that is not open.
int g_signalPipe[2] = {-1, -1};

void onStopSignal(int sig)
{
    // write may change errno under the code that was interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe already holds a stop request: nothing is lost by dropping this one.
    (void)!write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

ServiceProcClass::ServiceProcClass(QObject *parent) : QObject(parent)
{
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the drain loop ends
    // once the pipe is empty.
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCritical() << "No pipe for the stop signals, errno" << errno;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ServiceProcClass::onSignalPipe);

    struct sigaction sa = {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, nullptr);
}

ServiceProcClass::~ServiceProcClass()
{
    // The default handling returns first, so no late signal writes to a closed descriptor.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTERM, &dfl, nullptr);
    sigaction(SIGINT, &dfl, nullptr);
    m_notifier.reset(); // before the pipe it watches is closed
    for (int &fd : g_signalPipe) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

void ServiceProcClass::notifyReady()
{
    sd_notify(0, "READY=1");
}

void ServiceProcClass::notifyStopping()
{
    sd_notify(0, "STOPPING=1");
}

void ServiceProcClass::onSignalPipe()
{
    unsigned char byte = 0;
    bool got = false;
    while (read(g_signalPipe[0], &byte, 1) == 1) {
        got = true;
    }
    // Only the first signal counts: SIGTERM (15) followed by SIGINT (2) leaves m_stopSignal at 15
    // and stopService emitted once.
    if (!got || m_stopSignal != 0) {
        return;
    }
    m_stopSignal = byte;
    qInfo() << "Stop requested by signal" << m_stopSignal;
    notifyStopping();
    emit stopService();
}
