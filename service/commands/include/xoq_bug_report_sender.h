#ifndef XOQ_BUG_REPORT_SENDER_H
#define XOQ_BUG_REPORT_SENDER_H
// The service's handler of a bug-report request: builds the archive and hands it to the session.
// The service runs as root with "/" or wherever it was started as its current folder, so the
// archive is made in a private folder inside the service's own data folder, never there.

#include <QObject>
#include <QString>

#include "xoq_cmd_file.h"

#include <sys/types.h>

class XoqSession;

class XoqBugReportSender : public QObject {
    Q_OBJECT
  public:
    // The service's data folder: <data root>/YaltoVPN; empty when the data root is unusable.
    static QString serviceDataFolder();

    // The session must outlive this object. workFolder: where the archive is built; empty means
    // serviceDataFolder(). logFilePath: the service's log of the day; empty means the current one.
    // asker: the one user the command channel lets in beside root, whose window log is taken.
    XoqBugReportSender(XoqSession *session, QObject *parent = nullptr,
                       const QString &workFolder = QString(),
                       const QString &logFilePath = QString(), uid_t asker = uid_t(-1));

  public slots:
    // Builds the archive and sends it; nothing is sent when it cannot be built. guiLog: the
    // window's log as the window passed it; when empty, the file in the shared log folder.
    void send(QString message, XoqCmdFile guiLog = XoqCmdFile());
    // The allowed user changed while the service runs (install, uninstall).
    void setAsker(uid_t asker) { m_asker = asker; }

  private:
    XoqSession *const m_session; // not owned
    const QString m_workFolder;
    const QString m_logFilePath;
    uid_t m_asker;
};

#endif
