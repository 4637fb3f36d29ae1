#include "main_window_base.h"

#include "app_controller.h"
#include "focus_ring.h"
#include "key_activation.h"
#include "news_feed_widget.h"
#include "ui_scaling.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QRect>
#include <QScreen>
#include <QShowEvent>
#include <QSystemTrayIcon>
#include <QWindow>

namespace {
// How long the banner's text takes to run across once.
const int kNewsTickerMs = 16000;
// How often a hidden window looks whether the tray that hid it is still there.
const int kTrayWatchMs = 2000;
} // namespace

MainWindowBase::MainWindowBase(QWidget *parent) : MultiScreenWindow(nullptr, parent)
{
    // By name too, so queued receivers and spies of currentGuiStateChanged can carry the state.
    qRegisterMetaType<MainWindowBase::GuiState>("MainWindowBase::GuiState");
    buildTray();
    qApp->installEventFilter(new ReturnClicksButtons(this));
    m_focusRing = new FocusRing(this);
    m_fixedSize = UiScaling::windowSize();
    setFixedSize(m_fixedSize);
    placeOnScreen();

    m_newsFeedWidget = new NewsFeedWidget(QString(), QString(), kNewsTickerMs, this);
    m_newsFeedWidget->setObjectName(QStringLiteral("newsFeedWidget"));
    m_newsFeedWidget->hide();
    connect(m_newsFeedWidget, &NewsFeedWidget::newsClosed, this, &MainWindowBase::newsClosed);
    show();
}

MainWindowBase::~MainWindowBase() = default;

void MainWindowBase::placeOnScreen()
{
    // Centred in the part of the screen that panels leave free, so that a desktop without a
    // window manager's placement still shows the whole window.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect frame(QPoint(), m_fixedSize);
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

// The window manager's title bar and borders are known only once it has framed the window, and
// they grow with the screen's density; until then the window is placed as if it had none. The
// first time the frame is known and reaches out of the work area, the window gives up the
// height (or width) the frame needs, which its layouts take from their blank rows, and the whole
// frame is centred in the work area. A window the user moves later stays where they put it.
void MainWindowBase::fitFrameInWorkArea()
{
    const QWindow *window = windowHandle();
    if (m_frameFitted || !isVisible() || !window || !window->screen()) {
        return;
    }
    const QMargins margins = window->frameMargins();
    if (margins.isNull()) {
        return;
    }
    m_frameFitted = true;
    const QRect area = window->screen()->availableGeometry();
    if (area.contains(frameGeometry())) {
        return;
    }
    const QSize room(area.width() - margins.left() - margins.right(),
                     area.height() - margins.top() - margins.bottom());
    const QSize fitted = m_fixedSize.boundedTo(room);
    qInfo() << "The window's frame" << margins << "reaches out of the work area" << area
            << ": the window takes" << fitted;
    if (fitted != m_fixedSize) {
        m_fixedSize = fitted;
        setFixedSize(fitted);
    }
    QRect frame(QPoint(), fitted.grownBy(margins));
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void MainWindowBase::moveEvent(QMoveEvent *event)
{
    MultiScreenWindow::moveEvent(event);
    fitFrameInWorkArea();
}

void MainWindowBase::showEvent(QShowEvent *event)
{
    MultiScreenWindow::showEvent(event);
    m_trayWatch.stop();
    fitFrameInWorkArea();
}

void MainWindowBase::buildTray()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    m_disconnectAction = m_trayMenu->addAction(tr("Disconnect"));
    if (AppController *controller = AppController::existingInstance()) {
        connect(m_disconnectAction, &QAction::triggered, controller,
                &AppController::disconnectionRequested);
        QAction *action = m_disconnectAction;
        connect(
            controller, &AppController::serverConnectionStateChanged, action,
            [action](ConnectionState a_state) {
                // A change of server that does not end can be given up too.
                action->setEnabled(a_state == ConnectionState::Connected ||
                                   a_state == ConnectionState::Reconnecting ||
                                   a_state == ConnectionState::ServerChanging);
            },
            Qt::DirectConnection);
    }
    m_trayMenu->addSeparator();

    m_trayIcon = std::make_unique<QSystemTrayIcon>();
    m_trayIcon->setIcon(QIcon(QStringLiteral(":/pics/%1.png").arg(QStringLiteral("YaltoVPN"))));
    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->show();
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason a_reason) {
                if (a_reason != QSystemTrayIcon::Context) {
                    toggleFromTray();
                }
            });
    m_trayWatch.setInterval(kTrayWatchMs);
    connect(&m_trayWatch, &QTimer::timeout, this, &MainWindowBase::showAgainWithoutTray);
}

bool MainWindowBase::systemTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// A window hidden where no tray shows its icon could not be found again: there it only comes
// to the front.
void MainWindowBase::toggleFromTray()
{
    if (isVisible() && systemTrayAvailable()) {
        hide();
        return;
    }
    bringToFront();
}

void MainWindowBase::showAgainWithoutTray()
{
    if (isHidden() && m_trayIcon && !systemTrayAvailable()) {
        qInfo() << "The tray is gone: the hidden window shows again";
        bringToFront();
    }
}

void MainWindowBase::bringToFront()
{
    m_trayWatch.stop();
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void MainWindowBase::hideEvent(QHideEvent *event)
{
    MultiScreenWindow::hideEvent(event);
    // Closing hides too, and then no tray is needed any more.
    if (m_trayIcon && !event->spontaneous()) {
        m_trayWatch.start();
    }
}

void MainWindowBase::setCurrentGuiState(GuiState a_state)
{
    if (a_state != m_currentGuiState) {
        m_currentGuiState = a_state;
        emit currentGuiStateChanged(a_state);
    }
}

void MainWindowBase::showNews(const QString &a_message, const QString &a_url)
{
    // One message at a time: the next one is asked for when the user closes this one.
    if (!m_newsFeedWidget->isHidden()) {
        return;
    }
    m_newsFeedWidget->setText(a_message);
    m_newsFeedWidget->url = a_url;
    placeNewsBanner();
    m_newsFeedWidget->show();
}

// Across the whole bottom edge: the banner's own width is a widget's default and would show only
// a few letters of the message.
void MainWindowBase::placeNewsBanner()
{
    m_newsFeedWidget->resize(width(), m_newsFeedWidget->height());
    m_newsFeedWidget->move(0, height() - m_newsFeedWidget->height());
}

void MainWindowBase::retranslateNews(const QString &a_message)
{
    if (!m_newsFeedWidget->isHidden()) {
        m_newsFeedWidget->setText(a_message);
    }
}

void MainWindowBase::changeEvent(QEvent *event)
{
    // The tray menu is no screen that a language change rebuilds.
    if (event->type() == QEvent::LanguageChange) {
        m_disconnectAction->setText(tr("Disconnect"));
    }
    MultiScreenWindow::changeEvent(event);
}

void MainWindowBase::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Back) {
        if (AppController *controller = AppController::existingInstance()) {
            emit controller->goBack();
        }
        return;
    }
    MultiScreenWindow::keyReleaseEvent(event);
}

void MainWindowBase::resizeEvent(QResizeEvent *event)
{
    if (m_fixedSize.isValid() && event->size() != m_fixedSize) {
        event->ignore();
        resize(m_fixedSize);
        return;
    }
    event->accept();
    placeNewsBanner();
}

void MainWindowBase::closeEvent(QCloseEvent *event)
{
    // Deleted rather than hidden, so the icon leaves the tray at once.
    m_trayIcon.reset();
    if (isVisible()) {
        hide();
    }
    event->accept();
}
