#ifndef XOQ_BUG_REPORT_LOADING_SCREEN_H
#define XOQ_BUG_REPORT_LOADING_SCREEN_H
// "Sending..." with a spinner while the service sends the report; CANCEL leaves the layer. The
// spinner runs only while the screen is visible and starts from its first frame on every show.

#include "adaptive_screen.h"

#include <QMovie>
#include <QString>
#include <memory>

namespace Ui {
class BugReportLoadingScreen;
} // namespace Ui

class BugReportLoadingScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit BugReportLoadingScreen(QWidget *parent = nullptr);
    ~BugReportLoadingScreen() override;

    QString screenName() const override { return SCREEN_NAME; }
    QMovie *movie() { return &m_movie; }

  signals:
    void cancelled();

  protected:
    void setupVariantPage(QWidget *a_page) override;
    void resizeEvent(QResizeEvent *a_event) override;
    void showEvent(QShowEvent *a_event) override;
    void hideEvent(QHideEvent *a_event) override;

  private:
    QMovie m_movie;
    const std::unique_ptr<Ui::BugReportLoadingScreen> m_ui;
};

void initBugReportLoadingScreen(BugReportLoadingScreen *a_screen);

#endif
