#ifndef XOQ_TESTS_FAKE_SERVICE_PROCESS_H
#define XOQ_TESTS_FAKE_SERVICE_PROCESS_H
// The windowed program's fake service as a child of the test: a script that answers on a
// command-channel socket in a folder of its own, stopped (and if need be killed) when the object
// goes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "hang_bound.h"

class FakeServiceProcess {
  public:
    FakeServiceProcess() = default;
    FakeServiceProcess(const FakeServiceProcess &) = delete;
    FakeServiceProcess &operator=(const FakeServiceProcess &) = delete;
    ~FakeServiceProcess() { stop(); }

    // Runs the script with the interpreter; the socket it listens on, or empty when it did not
    // come up.
    QString start(const QString &a_interpreter, const QString &a_script)
    {
        const QString path = m_dir.filePath(QStringLiteral("channel.sock"));
        m_process.start(a_interpreter, {a_script, path});
        // An interpreter that starts on a busy machine can take many seconds to say its line.
        if (!m_process.waitForStarted(hangBoundMs())) {
            return QString();
        }
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(hangBoundMs())) {
                return QString();
            }
        }
        return QString::fromLocal8Bit(m_process.readLine().trimmed()) == path ? path : QString();
    }
    // Closing its input is its sign to end; one that does not is killed.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning) {
            return;
        }
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(hangBoundMs())) {
            m_process.kill();
            m_process.waitForFinished(hangBoundMs());
        }
    }
    QProcess &process() { return m_process; }

  private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

#endif // XOQ_TESTS_FAKE_SERVICE_PROCESS_H
