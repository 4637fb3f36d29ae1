#ifndef XOQ_MAIN_SCREEN_H
#define XOQ_MAIN_SCREEN_H

// The dashboard, shown while the user is signed in: the connection state as a line of text, the
// server choice, the disconnect button, the session, stream and tunnel indicators, the time since
// the connection started, the figures of one direction and the speed chart. It learns everything
// through the connections of its initialiser and sends its requests as signals.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <memory>

#include "adaptive_screen.h"
#include "schedules.h"

class CustomGraphicsView;
class QAbstractItemModel;
class QGraphicsScene;
namespace Ui {
class MainScreen;
} // namespace Ui

class MainScreenBase : public AdaptiveScreen {
    Q_OBJECT

  public:
    static const QString SCREEN_NAME;

    explicit MainScreenBase(QWidget *parent = nullptr);
    ~MainScreenBase() override;

    QString screenName() const override;

    // Applies a connection state (the numbers of ConnectionState): the status line, the button
    // text, whether the screen can be used, and the connection clock.
    void setConnectionState(int state);
    QString statusText() const;
    void updateConnectionTime();
    // Shows the figures of the upload direction (true) or of the download direction.
    void setUploadShown(bool shown);
    void updateStatisticLabels();
    // Gives the server choice the servers list (the client core's unless one was set).
    void setupServerList();
    // Makes the chart live on the view: its own scene, the sheet's chart style, the tab buttons.
    void setupDashboard(CustomGraphicsView *view);
    void setChartStyleProperties(const QString &name, const QString &block);
    void setChartStyleMap(const ChartStyleMap &styles);

    bool uploadShown() const { return m_uploadShown; }
    bool downloadShown() const { return !m_uploadShown; }
    QDateTime startTime() const { return m_startTime; }
    QString speedCaption() const;
    QString bytesCaption() const;
    QString packetsCaption() const;

    Ui::MainScreen *ui() const { return m_ui.get(); }
    QGraphicsScene *scene() const { return m_scene.get(); }
    Schedules &chart() { return m_chart; }
    const ChartStyleMap &chartStyles() const { return m_chartStyles; }
    QTimer &connectionTimer() { return m_connectionTimer; }

  signals:
    void disconnectionRequested();
    void serverChangingRequested(QString serverName);
    void changeBytesPackets(int a_bytesRead, int a_bytesWrite, int a_packetsRead,
                            int a_packetsWrite);
    void setIndicatorsUnit(bool a_bytes_not_packets);

  public slots:
    void setCurrentServer(QString a_currentServer);
    // A connection error of the service; while it reconnects, it says why no attempt follows.
    void setErrorMessage(const QString &a_message);
    // While reconnecting: whether the service is trying now or waits for its next attempt.
    void setReconnectAttemptUnderWay(bool a_underWay);
    void setAuthorized(bool a_authorized = true);
    void setStreamOpened(bool a_streamOpened = true);
    void setVirtualNetwork(bool a_virtualNetwork = true);
    void setSentReceivedIndicators(qulonglong a_bytesReceived, qulonglong a_bytesSent,
                                   qulonglong a_packetsReceived, qulonglong a_packetsSent,
                                   QString a_uploadSpeed, QString a_downloadSpeed);
    // The service's start time of the connection (null: none known).
    void startConnectionTimer(QDateTime a_startTime);
    void stopConnectionTimer();
    void clearSchedule();

  protected:
    void setupVariantPage(QWidget *page) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The server choice is shown only while connected; set by the screen class that places it.
    void setServerChoiceFollowsState(bool follows);

  private:
    void applyServerChoiceVisibility(int state);
    void showDirectionTabs();
    void showCurrentServerInList();
    void redrawChart();

    quint16 m_timerInterval = 1000;
    const std::unique_ptr<Ui::MainScreen> m_ui;
    std::unique_ptr<QGraphicsScene> m_scene; // takes itself off the view as it goes
    Schedules m_chart;
    ChartStyleMap m_chartStyles;
    bool m_chartReady = false;
    QString m_placeholderText = "...";
    bool m_uploadShown = false;
    QString m_uploadSpeed = "0 bps";
    QString m_downloadSpeed = "0 bps";
    quint64 m_bytesSent = 0;
    quint64 m_bytesReceived = 0;
    quint64 m_packetsSent = 0;
    quint64 m_packetsReceived = 0;
    QAbstractItemModel *m_serversModel = nullptr; // not owned: the program's server list
    QTimer m_connectionTimer;
    QDateTime m_startTime;
    // Whether m_startTime is the moment the window saw Connected, held until the service's own
    // start time comes.
    bool m_startTimeOwn = false;
    int m_connectionState = 2;
    QString m_currentServerName;
    // Whether a state has been applied yet: the first one always is, so a dashboard made while
    // disconnected says so instead of keeping the form's sample texts.
    bool m_stateApplied = false;
    bool m_serverChoiceFollowsState = false;
    bool m_reconnectAttemptUnderWay = false;
};

class MainScreen : public MainScreenBase {
    Q_OBJECT

  public:
    explicit MainScreen(QWidget *parent = nullptr);
};

// Wires a new dashboard to the application controller, the command objects and the client core.
void initMainScreen(MainScreenBase *a_screen);

#endif
