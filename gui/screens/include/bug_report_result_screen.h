#ifndef XOQ_BUG_REPORT_RESULT_SCREEN_H
#define XOQ_BUG_REPORT_RESULT_SCREEN_H
// The outcome of a bug report (sent, or not stored and to be sent again) and BACK.

#include "adaptive_screen.h"

#include <QString>
#include <memory>

namespace Ui {
class BugReportResultScreen;
} // namespace Ui

class BugReportResultScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit BugReportResultScreen(QWidget *parent = nullptr);
    ~BugReportResultScreen() override;

    QString screenName() const override { return SCREEN_NAME; }

  signals:
    void goBack();

  public slots:
    void setStatusMessage(QString a_message);

  protected:
    void setupVariantPage(QWidget *a_page) override;

  private:
    const std::unique_ptr<Ui::BugReportResultScreen> m_ui;
};

// Shows the result of the last report sent and follows every later one.
void initBugReportResultScreen(BugReportResultScreen *a_screen);

#endif
