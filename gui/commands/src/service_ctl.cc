/*
 * Ties the window's command controller to the service connection and gets the service running when
 * the link is lost. Messages the controller emits go out through the inherited send methods, and
 * incoming ones return to it by procCmdController. A disconnect starts the reconnect timer and,
 * where allowed, a start job; blocking and background starts both end in onStartFinished, which
 * counts and announces the outcome.
 */
#include "service_ctl.h"

#include "xoq_json_cmd_controller.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#ifndef XOQ_SERVICE_FROM_WINDOW_DIR
#error "XOQ_SERVICE_FROM_WINDOW_DIR must name the installed service's folder from the window's"
#endif

namespace {
const QString kServiceName = QStringLiteral("YaltoVPNService");

QString serviceFolder()
{
    return XoqServiceStart::serviceFolder(QCoreApplication::applicationDirPath(), kServiceName,
                                          QStringLiteral(XOQ_SERVICE_FROM_WINDOW_DIR));
}
} // namespace

// The start command is worked out once here and stored, so startService and startServiceAsync run
// the same one.
ServiceCtl::ServiceCtl(XoqJsonCmdController *controller, QObject *parent)
    : XoqServiceClient(QStringLiteral("XOQ_SERVICE_NAME"), parent), m_cmdController(controller),
      m_startCommand(defaultStartCommand())
{
    // Controller messages pass through sendCmd, which drops them while no checked service is
    // connected; nothing is queued here for a later connection.
    connect(m_cmdController, &XoqJsonCmdController::sendXoqCmd, this,
            [this](const QByteArray &ba) { sendCmd(QString::fromUtf8(ba)); });
    connect(m_cmdController, &XoqJsonCmdController::sendXoqCmdWithFile, this,
            &XoqServiceClient::sendCmdWithFile);
    connect(this, &XoqServiceClient::ctlConnected, this,
            [] { qInfo() << "[ServiceCtl] Connected to ctl socket,request for status"; });
    connect(this, &XoqServiceClient::ctlDisconnected, this, &ServiceCtl::onDisconnected);
    connect(&m_startJob, &XoqServiceStartJob::finished, this,
            [this](bool ok, const QString &why) { onStartFinished(ok, why); });
}

XoqServiceStartCommand ServiceCtl::defaultStartCommand()
{
    return XoqServiceStart::defaultCommand(kServiceName, serviceFolder());
}

// Gives the command line only if an executable of the service's name is in siblingDir; otherwise
// the result is empty, which callers must take as "nothing to install from".
QString ServiceCtl::installCommandLine(const QString &siblingDir)
{
    const QString program = QDir(siblingDir).filePath(kServiceName);
    if (!QFileInfo(program).isExecutable()) {
        return QString();
    }
    return QStringLiteral("sudo %1 install").arg(program);
}

QString ServiceCtl::installCommandLine()
{
    // The unit it writes runs the very binary that installs it: the one this program starts.
    return installCommandLine(serviceFolder());
}

void ServiceCtl::procCmdController(QByteArray a_cmd)
{
    m_cmdController->handleCmd(a_cmd);
}

void ServiceCtl::onDisconnected()
{
    qInfo() << "[ServiceCtl] Disconnected from backend";
    // Retrying begins before any start attempt and does not depend on it: a service that comes up
    // by other means, or slowly, is still found by the timer.
    startReconnectingToService();
    if (canStartService()) {
        startServiceAsync();
    }
}

bool ServiceCtl::startService()
{
    qDebug() << "[ServiceCtl] startService()";
    QString why;
    const bool ok = XoqServiceStart::run(m_startCommand, &why);
    onStartFinished(ok, why);
    return ok;
}

void ServiceCtl::startServiceAsync()
{
    qDebug() << "[ServiceCtl] startService()";
    m_startJob.start(m_startCommand);
}

void ServiceCtl::onStartFinished(bool ok, const QString &why)
{
    if (!ok) {
        qCritical() << "[ServiceCtl] YaltoVPNService not starting" << why;
        emit startFailed(why);
        return;
    }
    qDebug() << "[ServiceCtl] Start YaltoVPNService";
    // Counts successful starts only. The started signal says that the start command succeeded, not
    // that the socket is connected; ctlConnected reports that.
    ++m_startCount;
    emit started();
}
