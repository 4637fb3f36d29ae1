/*
 * Shows an animation and a cancel button while a bug report is under way. The animation runs
 * between the show and hide events and is rescaled on resize. A press on the button becomes
 * cancelled(), which the initialiser passes on to the controller.
 */
#include "bug_report_loading_screen.h"

#include "app_controller.h"
#include "gui_constants.h"
#include "ui_bug_report_loading_screen.h"

const QString BugReportLoadingScreen::SCREEN_NAME = ScreenNames::BUG_REPORT_LOADING;

BugReportLoadingScreen::BugReportLoadingScreen(QWidget *parent)
    : AdaptiveScreen(parent), m_movie(QStringLiteral(":pics/Spin-1s-800px.gif"), QByteArray()),
      m_ui(std::make_unique<Ui::BugReportLoadingScreen>())
{
    QWidget *page = addVariantPage();
    m_ui->setupUi(page);
    m_ui->lblVersion->setVersionText(m_ui->lblVersion->text());
    BugReportLoadingScreen::setupVariantPage(page);
    initScreen(this);
}

BugReportLoadingScreen::~BugReportLoadingScreen() = default;

void BugReportLoadingScreen::setupVariantPage(QWidget *a_page)
{
    Q_UNUSED(a_page)
    m_ui->layBugReportScreen->setAlignment(m_ui->frmBugReport, Qt::AlignHCenter);
    m_ui->vboxLayout->setAlignment(m_ui->btnCancel, Qt::AlignHCenter);
    // The label takes no ownership of the movie, which stays a member of this screen.
    m_ui->lblGifLoading->setMovie(&m_movie);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &BugReportLoadingScreen::cancelled);
    setFirstFocus(m_ui->btnCancel);
}

void BugReportLoadingScreen::resizeEvent(QResizeEvent *a_event)
{
    // Without this the frames would keep the GIF's own size, whatever room the label has.
    m_movie.setScaledSize(m_ui->lblGifLoading->size());
    AdaptiveScreen::resizeEvent(a_event);
}

void BugReportLoadingScreen::showEvent(QShowEvent *a_event)
{
    m_movie.start();
    AdaptiveScreen::showEvent(a_event);
}

void BugReportLoadingScreen::hideEvent(QHideEvent *a_event)
{
    // A movie left running would go on producing frames behind a hidden screen; the next start
    // begins again at the first frame.
    m_movie.stop();
    AdaptiveScreen::hideEvent(a_event);
}

void initBugReportLoadingScreen(BugReportLoadingScreen *a_screen)
{
    QObject::connect(a_screen, &BugReportLoadingScreen::cancelled, AppController::instance(),
                     &AppController::cancelBugReport);
}
