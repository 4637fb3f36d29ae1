#ifndef XOQ_SERVICE_PROC_CLASS_H
#define XOQ_SERVICE_PROC_CLASS_H
// The service's side of the service manager: SIGTERM and SIGINT are its stop request, SIGHUP is
// ignored, and systemd (Type=notify) hears when the service is ready and when it stops. Signals
// reach the event loop through a pipe, so no work runs in a signal handler.

#include <QObject>

#include <memory>

class QSocketNotifier;

class ServiceProcClass : public QObject {
    Q_OBJECT
  public:
    // Installs the signal handlers; one instance per process.
    explicit ServiceProcClass(QObject *parent = nullptr);
    ~ServiceProcClass() override;

    // "READY=1" once the service takes commands; "STOPPING=1" when it begins to stop. Without
    // a service manager listening the notices go nowhere.
    static void notifyReady();
    static void notifyStopping();
    // The signal that asked the process to stop, 0 before one came.
    int stopSignal() const { return m_stopSignal; }

  signals:
    void stopService();

  private:
    void onSignalPipe();

    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_stopSignal = 0;
};

#endif
