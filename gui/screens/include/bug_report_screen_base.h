#ifndef XOQ_BUG_REPORT_SCREEN_BASE_H
#define XOQ_BUG_REPORT_SCREEN_BASE_H
// The bug-report input screen: a short message (at most 200 characters, sent as the user wrote
// it), an optional e-mail field, and SEND. The message is kept in step with the client core's
// bug-report data, so an unsent text survives leaving the screen and a restart.

#include "adaptive_screen.h"

#include <QString>
#include <memory>

namespace Ui {
class BugReportScreen;
} // namespace Ui
class QRegularExpressionValidator;

class BugReportScreenBase : public AdaptiveScreen {
    Q_OBJECT
  public:
    // In UTF-16 units, as the counter shows it.
    static constexpr int MAX_MESSAGE_LENGTH = 200;

    explicit BugReportScreenBase(QWidget *parent = nullptr);
    ~BugReportScreenBase() override;

    [[nodiscard]] bool checkMessageNotEmpty();
    // Cuts the text to MAX_MESSAGE_LENGTH without splitting a surrogate pair; when that changed
    // it, puts it into the editor and returns true.
    [[nodiscard]] bool checkMessage(QString &a_text);
    QString message() const;

  signals:
    void wrongMessage();
    void messageChanged(QString message);
    void sendRequested();

  public slots:
    void setMessage(QString a_message);
    void checkFieldsAndSendReport();

  protected:
    void setupVariantPage(QWidget *a_page) override;
    [[nodiscard]] virtual bool checkFields();

    // Builds the form on a new page; the variants call it from their constructors.
    void buildForm();

    const std::unique_ptr<Ui::BugReportScreen> m_ui;

  private:
    void onMessageEdited();
};

class BugReportWithoutEmailScreen : public BugReportScreenBase {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit BugReportWithoutEmailScreen(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }

  protected:
    void setupVariantPage(QWidget *a_page) override;
};

class BugReportWithEmailScreen : public BugReportScreenBase {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit BugReportWithEmailScreen(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }
    [[nodiscard]] bool checkEmail();

  signals:
    void wrongEmail();
    void emailChanged(QString email);

  public slots:
    void setEmail(QString a_email);

  protected:
    void setupVariantPage(QWidget *a_page) override;
    [[nodiscard]] bool checkFields() override;
};

void initBugReportWithoutEmailScreen(BugReportWithoutEmailScreen *a_screen);
void initBugReportWithEmailScreen(BugReportWithEmailScreen *a_screen);

#endif
