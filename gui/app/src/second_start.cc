#include "second_start.h"

#include "app_startup.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kSocketName[] = "YaltoVPN.show";
const char kShowWord[] = "show\n";

} // namespace

namespace AppStartup {

QString secondStartSocketPath()
{
    return QFileInfo(instanceLockPath()).dir().filePath(QLatin1String(kSocketName));
}

bool askRunningInstanceToShow()
{
    const QByteArray path = QFile::encodeName(secondStartSocketPath());
    sockaddr_un address{};
    if (path.size() >= int(sizeof(address.sun_path))) {
        return false;
    }
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    bool told = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    const size_t length = sizeof(kShowWord) - 1;
    told = told && send(fd, kShowWord, length, MSG_NOSIGNAL) == ssize_t(length);
    close(fd);
    return told;
}

} // namespace AppStartup

SecondStartListener::SecondStartListener(QObject *parent) : QObject(parent)
{
    // The folder is the user's own (0700), and the socket is made for the user alone too.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SecondStartListener::onNewConnection);
}

bool SecondStartListener::listen()
{
    const QString path = AppStartup::secondStartSocketPath();
    // The lock is ours, so a socket file there is one an ended instance left.
    QLocalServer::removeServer(path);
    if (!m_server.listen(path)) {
        qWarning().noquote() << "A second start cannot reach this window:" << path
                             << m_server.errorString();
        return false;
    }
    return true;
}

// Any connection counts: only this user can reach the socket, and what a start says is always
// the same word.
void SecondStartListener::onNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        socket->abort();
        socket->deleteLater();
        qInfo() << "The program was started again: its window comes to the front";
        emit showRequested();
    }
}
