#ifndef XOQ_BUG_REPORT_H
#define XOQ_BUG_REPORT_H

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Builds the archive a bug report carries: "data.txt" (program version, system description,
// report text) and the day's log files of both programs, each under its base name.
class XoqBugReport {
  public:
    // The most of one log file the archive takes: its last bytes.
    static constexpr qint64 kMaxLogBytes = 4 * 1024 * 1024;

    // logFilePath: the builder's own log file of the day; empty means the program's current one.
    // guiLogFolder: where the window logs; empty means the shared log folder. asker: the user who
    // asked for the report; a log is taken only when it, root or this program owns it.
    explicit XoqBugReport(const QString &logFilePath = QString(),
                          const QString &guiLogFolder = QString(), uid_t asker = uid_t(-1));

    static QString systemInfo();
    // The windowed program's log of the same day as the service's, in the window's log folder.
    static QString guiLogPath(const QString &serviceLogPath, const QString &guiLogFolder);

    // The window's log as the window passed it open (not owned; it must stay open until the
    // archive is made), read in place of the file in the window's log folder, which a service
    // without the right to read other users' files cannot open. The same rules hold for it: a
    // regular file with one name, owned by root, this program or the asker. -1: none passed.
    void setGuiLogFile(int fd) { m_guiLogFd = fd; }

    // Builds the archive in a private folder of its own, which is removed again, and keeps its
    // bytes in zipData. Log files are taken only when they are regular files reached without a
    // symbolic link. workFolder: where that private folder is made; empty means the system's
    // temporary folder. False when the archive could not be written or read back.
    [[nodiscard]] bool createZip(const QString &text, const QString &workFolder = QString());

    QByteArray zipData;

  private:
    QString m_logFilePath;
    QString m_guiLogFolder;
    uid_t m_asker;
    int m_guiLogFd = -1;
};

#endif
