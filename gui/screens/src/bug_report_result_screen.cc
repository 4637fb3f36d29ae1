/*
 * Tells the user how sending a bug report ended and offers one button to leave. The text is
 * derived from the last sent number held by the report data, and the same number, empty or not,
 * decides where the button leads.
 */
#include "bug_report_result_screen.h"

#include "app_controller.h"
#include "gui_constants.h"
#include "ui_bug_report_result_screen.h"
#include "xoq_bug_report_data.h"

const QString BugReportResultScreen::SCREEN_NAME = ScreenNames::BUG_REPORT_RESULT;

BugReportResultScreen::BugReportResultScreen(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::BugReportResultScreen>())
{
    QWidget *page = addVariantPage();
    m_ui->setupUi(page);
    m_ui->lblVersion->setVersionText(m_ui->lblVersion->text());
    BugReportResultScreen::setupVariantPage(page);
    // Comes last because the initialiser writes to the form's status label, which must exist by
    // then.
    initScreen(this);
}

BugReportResultScreen::~BugReportResultScreen() = default;

void BugReportResultScreen::setupVariantPage(QWidget *a_page)
{
    Q_UNUSED(a_page)
    m_ui->layBugReportScreen->setAlignment(m_ui->frmBugReport, Qt::AlignHCenter);
    m_ui->verticalLayout_3->setAlignment(m_ui->btnClose, Qt::AlignHCenter);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &BugReportResultScreen::goBack);
    setFirstFocus(m_ui->btnClose);
}

// Escaping has to come before the line breaks are replaced: in the other order the inserted break
// tags would be escaped too and appear as text.
void BugReportResultScreen::setStatusMessage(QString a_message)
{
    // The label takes rich text: the message is shown as written, its line breaks kept.
    m_ui->lblStatusMessage->setText(
        a_message.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

void initBugReportResultScreen(BugReportResultScreen *a_screen)
{
    AppController *app = AppController::instance();
    XoqBugReportData *data = XoqBugReportData::instance();
    const AppProperties::BugReportProperties &texts = app->appProperties().bugReportProperties();
    // The signal below reports only later changes, so the number already stored is shown here
    // first.
    a_screen->setStatusMessage(texts.resultText(data->lastSentNumber()));
    // With the screen as context, the connection ends when the screen is destroyed. The lambda
    // holds the texts by reference, so they must outlive it.
    QObject::connect(data, &XoqBugReportData::lastSentNumberChanged, a_screen,
                     [a_screen, &texts](const QString &a_number) {
                         a_screen->setStatusMessage(texts.resultText(a_number));
                     });
    // BACK after a report that was not stored returns to its kept text; after a stored one the
    // report is done.
    QObject::connect(a_screen, &BugReportResultScreen::goBack, app, [app, data] {
        // The number is read at the press, not when the screen is wired: an empty one asks for a
        // retry, while "42" would go back.
        if (data->lastSentNumber().isEmpty()) {
            emit app->bugReportRetryRequested();
        } else {
            emit app->goBack();
        }
    });
}
