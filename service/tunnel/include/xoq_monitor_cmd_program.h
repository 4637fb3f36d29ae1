#ifndef XOQ_MONITOR_CMD_PROGRAM_H
#define XOQ_MONITOR_CMD_PROGRAM_H

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs an outside monitoring program as a child and turns each line of its output into a signal
// (a line longer than 511 bytes arrives in pieces). Everything runs on the object's thread.
class XoqMonitorCmdProgram : public QObject {
    Q_OBJECT
  public:
    static constexpr int kLineBufferSize = 512;

    XoqMonitorCmdProgram(const QString &program, const QStringList &arguments,
                         QObject *parent = nullptr);
    bool isActive() const { return m_monitoringActive; }

  signals:
    void sigProgramOutput(QString cmdOutLine);
    void sigStarted();
    void sigFinished();
    void sigStartError();

  private slots:
    void sltProcessFinished();
    void sltReadProgramOutput();

  public slots:
    void start();
    void stop();

  private:
    QString m_program;
    QStringList m_arguments;
    QProcess *m_process = nullptr; // a child of this object
    bool m_monitoringActive = false;
    char m_lineBuffer[kLineBufferSize];
};

#endif
