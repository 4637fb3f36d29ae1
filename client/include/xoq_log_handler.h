#ifndef XOQ_LOG_HANDLER_H
#define XOQ_LOG_HANDLER_H

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

// Follows one log file and hands out the lines added since it last looked.
class XoqLogHandler : public QObject {
    Q_OBJECT
  public:
    XoqLogHandler(const QString &filePath, QObject *parent = nullptr);

    // The complete lines added since the previous call (or since construction), without their
    // line ends.
    Q_INVOKABLE QStringList request();

  signals:
    void logChanged();

  private:
    void onFileChanged(const QString &path);

    const QString m_filePath;
    QFileSystemWatcher m_watcher;
    qint64 m_position = 0;
};

#endif
