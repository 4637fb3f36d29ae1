#include "xoq_service_disconnect.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMap>
#include <QThread>

#include "xoq_last_request.h"
#include "xoq_tuntap.h"

namespace {

// Every message of the channel ends with its closing brace and an empty line.
const QByteArray kEnd("}\n\n");
constexpr int kAskEveryMs = 300;
// disconnectRunning's answer when the service closed the channel (it is stopping).
constexpr int kChannelClosed = -2;

QByteArray request(const QString &command, const QJsonObject &params = QJsonObject())
{
    QJsonObject doc{{QStringLiteral("command"), command}};
    if (!params.isEmpty()) {
        doc.insert(QStringLiteral("params"), params);
    }
    return QJsonDocument(doc).toJson(QJsonDocument::Indented) + '\n';
}

// The indicators and the user's request as the service's pushes last named them.
class StatesSeen {
  public:
    void take(QByteArray *buffer)
    {
        for (int end = buffer->indexOf(kEnd); end >= 0; end = buffer->indexOf(kEnd)) {
            const QByteArray message = buffer->left(end + 1);
            buffer->remove(0, end + kEnd.size());
            const QJsonObject doc = QJsonDocument::fromJson(message).object();
            const QJsonObject result = doc.value(QStringLiteral("result")).toObject();
            if (doc.value(QStringLiteral("command")).toString() == QLatin1String("get states")) {
                m_states.insert(result.value(QStringLiteral("state_name")).toString(),
                                result.value(QStringLiteral("state")).toString());
            }
        }
    }
    bool disconnected() const
    {
        for (const char *name : {"session", "stream", "tunnel"}) {
            if (m_states.value(QLatin1String(name), QStringLiteral("false")) !=
                QLatin1String("false")) {
                return false;
            }
        }
        return m_states.value(QStringLiteral("user_request_state")) == QLatin1String("Disconnect");
    }

  private:
    QMap<QString, QString> m_states;
};

int failWith(QString *error, const QString &why)
{
    if (error) {
        *error = why;
    }
    return -1;
}

// Asks the running service and follows it until it says Disconnected.
int disconnectRunning(QLocalSocket *socket, int timeoutMs, QString *error)
{
    socket->write(request(QStringLiteral("connection"),
                          QJsonObject{{QStringLiteral("action"), QStringLiteral("Disconnect")}}));
    QDeadlineTimer deadline(timeoutMs);
    QByteArray buffer;
    StatesSeen seen;
    while (!deadline.hasExpired()) {
        socket->write(request(QStringLiteral("get states")));
        if (!socket->waitForBytesWritten(kAskEveryMs) &&
            socket->state() != QLocalSocket::ConnectedState) {
            return kChannelClosed;
        }
        QDeadlineTimer turn(kAskEveryMs);
        while (!turn.hasExpired() && socket->waitForReadyRead(int(turn.remainingTime()))) {
            buffer += socket->readAll();
        }
        seen.take(&buffer);
        if (seen.disconnected()) {
            return 0;
        }
        if (socket->state() != QLocalSocket::ConnectedState) {
            return kChannelClosed;
        }
    }
    return failWith(error, QStringLiteral("the service did not say it was disconnected within "
                                          "%1 s")
                               .arg(timeoutMs / 1000));
}

// The channel is there and answers, or it is not (none runs); the next look is kAskEveryMs on.
bool serviceRuns(const QString &channelPath, QLocalSocket *socket, QString *error, bool *failed)
{
    socket->connectToServer(channelPath);
    if (socket->waitForConnected(kAskEveryMs * 10)) {
        return true;
    }
    const QLocalSocket::LocalSocketError why = socket->error();
    *failed =
        why != QLocalSocket::ServerNotFoundError && why != QLocalSocket::ConnectionRefusedError;
    if (*failed) {
        failWith(error, QStringLiteral("the service's command channel %1: %2")
                            .arg(channelPath, socket->errorString()));
    }
    return false;
}

// No service runs: what it would have done on the Disconnect is done here, as its owner of the
// request decides.
int disconnectStopped(const QString &lastRequestPath, XoqUserRequest::Event event, QString *error)
{
    const XoqLastRequest stored(lastRequestPath);
    XoqLastRequest::Connect kept;
    XoqUserRequest request;
    (void)request.on(stored.load(&kept) ? XoqUserRequest::Event::StartWithStored
                                        : XoqUserRequest::Event::StartWithNone);
    const XoqUserRequest::Decision d = request.on(event);
    if (d.store == XoqUserRequest::Store::Clear) {
        stored.clear();
    }
    if (d.guard == XoqUserRequest::Guard::Lower && TunTap::lowerGuardLeft() != 0) {
        return failWith(error, QStringLiteral("the tunnel's guard could not be removed"));
    }
    return 0;
}

} // namespace

int XoqServiceDisconnect::run(const QString &channelPath, const QString &lastRequestPath,
                              XoqUserRequest::Event event, int timeoutMs, QString *error)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        bool failed = false;
        if (!serviceRuns(channelPath, &socket, error, &failed)) {
            return failed ? -1 : disconnectStopped(lastRequestPath, event, error);
        }
        const int rc = disconnectRunning(&socket, int(deadline.remainingTime()), error);
        if (rc != kChannelClosed) {
            return rc;
        }
        // A service on its way out closes the channel: once it is gone, what it left is ours.
        if (deadline.hasExpired()) {
            return failWith(error, QStringLiteral("the service closed its command channel and "
                                                  "did not end"));
        }
        QThread::msleep(kAskEveryMs);
    }
}
