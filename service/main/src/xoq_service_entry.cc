#include "xoq_service_entry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "xoq_network_monitor_linux.h"
#include "service_proc_class.h"
#include "xoq_chain_vpn_service.h"
#include "xoq_client_core.h"
#include "xoq_service_disconnect.h"
#include "xoq_service_install.h"
#include "xoq_service_start.h"
#include "xoq_last_request.h"
#include "xoq_service_status.h"
#include "xoq_log.h"
#include "xoq_logger.h"
#include "xoq_net_event_source_linux.h"
#include "xoq_route_table_linux.h"
#include "xoq_settings_store.h"
#include "xoq_shared.h"
#include "xoq_state_machine.h"
#include "xoq_tuntap.h"

namespace {

const char kServiceName[] = "YaltoVPNService";

// Polling is off on purpose (QT_BEARER_POLL_TIMEOUT is -1), and the toolkit says so each start
// with a warning of its own: that notice is logged as the debug line it is.
const char kPollingOffNotice[] = "QObject::startTimer: Timers cannot have negative intervals";
QtMessageHandler g_loggerHandler = nullptr;

void serviceMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text == QLatin1String(kPollingOffNotice)) {
        type = QtDebugMsg;
    }
    g_loggerHandler(type, context, text);
}

// Made before anything logs, so that every line reaches the journal with its priority; until
// the data folder is known the lines go to the console alone.
XoqLogger *startLogging(QCoreApplication *app)
{
    auto *logger = new XoqLogger(app, QStringLiteral("Service"), 10);
    g_loggerHandler = qInstallMessageHandler(serviceMessageHandler);
    if (xoq_log_init(kServiceName, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "Can't start logging\n");
    }
    return logger;
}

void setUpLogging(XoqLogger *logger)
{
    logger->updateCurrentLogName();
    logger->logDir = XoqLogger::serviceLogPath();
    logger->setLogFile(QString("%1/%2").arg(logger->logDir, logger->currentLogName()));
    logger->startRotationTimer();
    logger->clearOldLogs();
}

uid_t allowedUid()
{
    uid_t allowed = 0;
    return xoqServiceAllowedUid(&allowed) == 0 ? allowed : XoqCmdConnection::kNoUser;
}

void logAllowed(uid_t uid)
{
    if (uid == XoqCmdConnection::kNoUser) {
        qInfo() << "Command channel allowed for root only";
    } else {
        qInfo() << "Command channel allowed for uid" << uid;
    }
}

// The log's writer thread writes what is queued on its own time: a start that fails returns at
// once, and without the wait its reason never reached the journal. Made first, so it waits last.
struct LogWrittenAtExit {
    LogWrittenAtExit() = default;
    LogWrittenAtExit(const LogWrittenAtExit &) = delete;
    LogWrittenAtExit &operator=(const LogWrittenAtExit &) = delete;
    ~LogWrittenAtExit()
    {
        if (xoq_log_flush() != 0) {
            std::fprintf(stderr, "YaltoVPNService: the last lines of the log may be lost\n");
        }
    }
};

} // namespace

int XoqServiceEntry::run(int argc, char **argv)
{
    const LogWrittenAtExit logWritten;
    qputenv("QT_LOGGING_RULES", "qt.network.ssl.warning=false");
    QCoreApplication app(argc, argv);
    app.setApplicationName(QString::fromLatin1(kServiceName));
    XoqLogger *logger = startLogging(&app);
    ServiceProcClass proc;
    // The settings file and the log folder live in the data folder, made with its modes here.
    const QString settingsPath = XoqSettingsStore::serviceFilePath();
    if (settingsPath.isEmpty()) {
        qCritical() << "Error: couldn't init the service!";
        return kInitFailed;
    }
    int rc = 0;
    {
        XoqClientCore core(settingsPath);
        setUpLogging(logger);
        qInfo() << QString::fromLatin1(kServiceName) + " started";
        XoqStateMachine machine;
        XoqSharedScope<XoqStateMachine> machineScope(&machine);
        XoqServiceStatus status(&machine);
        XoqServiceConfig config =
            XoqServiceConfig::fromSettings(core.dataLocal().store().settings());
        config.lastRequestPath = XoqLastRequest::defaultPath();
        config.allowedUid = allowedUid();
        logAllowed(config.allowedUid);
        // A run that died (SIGKILL, power loss) left its routes and name servers behind; making
        // the tunnel's owner puts the machine back before anything listens. A guard it left
        // stays until the user's request decides (the service's start below): kept while the
        // request is Connect, lowered when it is not.
        TunTap tunTap;
        XoqSharedScope<TunTap> tunTapScope(&tunTap);
        XoqNetworkMonitorLinux monitor(std::make_unique<XoqNetEventSourceLinux>(),
                                       std::make_unique<XoqRouteTableLinux>());
        auto service = std::make_unique<XoqChainVpnService>(config, nullptr, &monitor);
        QObject::connect(service.get(), &XoqChainVpnService::guardRaiseWanted, &app,
                         [&tunTap](const QList<QPair<QString, quint16>> &outside) {
                             // A part that could not be put up is logged there.
                             (void)tunTap.raiseGuardAhead(outside);
                         });
        QObject::connect(service.get(), &XoqChainVpnService::guardLowerWanted, &app,
                         [&tunTap] { tunTap.lowerGuard(); });
        QObject::connect(service.get(), &XoqChainVpnService::nameServersKeepWanted, &app,
                         [&tunTap] { tunTap.keepNameServers(); });
        if (service->init() != 0) {
            qCritical() << "Error: couldn't init the service!";
            rc = kInitFailed;
        } else {
            // A stop disconnects first, as the user's Disconnect does; the event loop ends
            // once the machine is put back. A stop is never the user's Disconnect: while the
            // user's request is Connect it outlives the stop (a restart, an upgrade), and so
            // does the guard, so that nothing leaves in clear until the next start.
            QObject::connect(&proc, &ServiceProcClass::stopService, service.get(),
                             &XoqChainVpnService::stop);
            QObject::connect(service.get(), &XoqChainVpnService::stopped, &app,
                             &QCoreApplication::quit);
            // install and uninstall change the record while the service runs: the uid they name
            // is let in, or shut out, at once.
            QFileSystemWatcher recordWatch;
            const QString record = xoqServiceAllowedUserPath();
            if (!record.isEmpty() && !recordWatch.addPath(QFileInfo(record).absolutePath())) {
                qWarning() << "The allowed user's record is not watched; a change to it takes a "
                              "restart";
            }
            XoqChainVpnService *running = service.get();
            QObject::connect(&recordWatch, &QFileSystemWatcher::directoryChanged, running,
                             [running] {
                                 const uid_t now = allowedUid();
                                 if (running->allowedUid() != now) {
                                     logAllowed(now);
                                     running->setAllowedUid(now);
                                 }
                             });
            ServiceProcClass::notifyReady();
            if (xoqServiceRecordRunning() != 0) {
                qWarning() << "No record of the running service; uninstall will not stop it";
            }
            app.exec();
            xoqServiceForgetRunning();
            qDebug() << "System service stopped";
        }
        // The engine goes while the client core and the machine it uses are still there.
        service.reset();
        // Whatever a stop that ran out of time left behind goes with the process.
        (void)tunTap.removeLeftovers();
    }
    return rc;
}

int XoqServiceEntry::install(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInfo() << "Installing service...";
    QString error;
    const uid_t uid = xoqServiceInstallingUid();
    const QString packaged = xoqServicePackagedUnitPath();
    if (xoqServiceInstall(QCoreApplication::applicationFilePath(), uid, &error) != 0) {
        fprintf(stderr, "YaltoVPNService install: %s\n", qPrintable(error));
        return 1;
    }
    qInfo() << "Successful set rights for service";
    // The person at the terminal is told what changed and what to do next, in words.
    const bool systemd = XoqServiceStart::systemdRunning();
    if (packaged.isEmpty()) {
        printf("Wrote the unit %s%s and the polkit rule %s.\n", qPrintable(xoqServiceUnitPath()),
               systemd ? " (enabled: the service starts at every boot)" : "",
               qPrintable(xoqServicePolkitRulePath()));
    } else {
        printf("The package's unit %s runs the service.\n", qPrintable(packaged));
    }
    printf("The user with uid %u may now use the service from the YaltoVPN window%s.\n",
           unsigned(uid), systemd ? " and start, stop and restart it" : "");
    const XoqServiceStartCommand start = XoqServiceStart::defaultCommand(
        QString::fromLatin1(kServiceName), QCoreApplication::applicationDirPath(), systemd, true);
    printf("Start it now with: %s%s\n", systemd ? "sudo " : "",
           qPrintable(XoqServiceStart::commandLine(start)));
    return 0;
}

namespace {

int endConnect(XoqUserRequest::Event event, QString *error)
{
    return XoqServiceDisconnect::run(XoqServiceConfig().channelPath, XoqLastRequest::defaultPath(),
                                     event, XoqServiceDisconnect::kDefaultTimeoutMs, error);
}

} // namespace

int XoqServiceEntry::disconnect(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (::geteuid() != 0) {
        fprintf(stderr, "YaltoVPNService disconnect: only root may end the connection this way\n");
        return 1;
    }
    QString error;
    if (endConnect(XoqUserRequest::Event::UserDisconnect, &error) != 0) {
        fprintf(stderr, "YaltoVPNService disconnect: %s\n", qPrintable(error));
        return 1;
    }
    printf("Disconnected: the service keeps no connection, the network is as it was.\n");
    return 0;
}

int XoqServiceEntry::uninstall(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program goes: the user's Connect goes with it, ended as the user's Disconnect ends
    // it, so the service's stop afterwards leaves nothing behind.
    QString ended;
    if (endConnect(XoqUserRequest::Event::Uninstall, &ended) != 0) {
        fprintf(stderr, "YaltoVPNService uninstall: %s; going on\n", qPrintable(ended));
    }
    XoqLastRequest(XoqLastRequest::defaultPath()).clear();
    QString error;
    if (xoqServiceUninstall(&error) != 0) {
        fprintf(stderr, "YaltoVPNService uninstall: %s\n", qPrintable(error));
        return 1;
    }
    if (TunTap::lowerGuardLeft() != 0) {
        fprintf(stderr, "YaltoVPNService uninstall: the tunnel's guard could not be removed\n");
        return 1;
    }
    return 0;
}
