#include "xoq_log_handler.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

XoqLogHandler::XoqLogHandler(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath)
{
    qDebug() << "XoqChainLogHandler constructor: " << filePath;
    m_watcher.addPath(filePath);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &XoqLogHandler::onFileChanged);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file " << QFileInfo(filePath).fileName();
        return;
    }
    m_position = file.size();
}

// A file that was replaced drops out of the watch list; it is watched again.
void XoqLogHandler::onFileChanged(const QString &path)
{
    if (!m_watcher.files().contains(path)) {
        m_watcher.addPath(path);
    }
    emit logChanged();
}

// Positions are byte offsets, so lines of any encoding and either line end are counted right;
// a last line still being written waits for its line end.
QStringList XoqLogHandler::request()
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file " << QFileInfo(m_filePath).fileName();
        return QStringList();
    }
    if (file.size() < m_position) {
        m_position = 0;
    }
    QStringList lines;
    if (!file.seek(m_position)) {
        return lines;
    }
    while (true) {
        QByteArray line = file.readLine();
        if (line.isEmpty() || !line.endsWith('\n')) {
            break;
        }
        m_position += line.size();
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        lines << QString::fromUtf8(line);
    }
    return lines;
}
