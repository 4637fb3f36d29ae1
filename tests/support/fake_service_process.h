#ifndef XOQ_TESTS_FAKE_SERVICE_PROCESS_H
#define XOQ_TESTS_FAKE_SERVICE_PROCESS_H
// The windowed program's fake service as a child of the test: a script that answers on the
// command channel of a loopback address, stopped (and if need be killed) when the object goes.

#include <QProcess>
#include <QString>
#include <QStringList>

class FakeServiceProcess {
  public:
    FakeServiceProcess() = default;
    FakeServiceProcess(const FakeServiceProcess &) = delete;
    FakeServiceProcess &operator=(const FakeServiceProcess &) = delete;
    ~FakeServiceProcess() { stop(); }

    // Runs the script with the interpreter; the port it listens on, or 0 when it did not come up.
    quint16 start(const QString &a_interpreter, const QString &a_script)
    {
        m_process.start(a_interpreter, {a_script, QStringLiteral("127.0.0.1")});
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000)) {
            return 0;
        }
        return static_cast<quint16>(m_process.readLine().trimmed().toUInt());
    }
    // Closing its input is its sign to end; one that does not is killed.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning) {
            return;
        }
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    QProcess &process() { return m_process; }

  private:
    QProcess m_process;
};

#endif // XOQ_TESTS_FAKE_SERVICE_PROCESS_H
