#ifndef XOQ_START_SCREEN_H
#define XOQ_START_SCREEN_H

// The first screen: the logo, one line saying what the program waits for (the service, the
// servers list, or the list command's network message), a "Try now" while a failed servers list
// waits for its next request, and the version line.

#include "adaptive_screen.h"
#include "app_state_machine.h"

#include <QString>
#include <memory>

namespace Ui {
class StartScreen;
}

class StartScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit StartScreen(QWidget *parent = nullptr);
    ~StartScreen() override;

    QString screenName() const override { return SCREEN_NAME; }

  public slots:
    void setState(ConnectionState a_state);
    // Shown as it stands, never as markup: the text comes from the network.
    void setStatusText(const QString &a_text);
    // The servers list failed and waits for its next request: the text and "Try now".
    void showServersListRetry(const QString &a_text);
    // The list is being asked for: no more waiting to cut short.
    void showServersListAsked();

  signals:
    void tryNowClicked();

  protected:
    void setupVariantPage(QWidget *a_page) override;

  private:
    const std::unique_ptr<Ui::StartScreen> m_ui;
};

// Shows the state current now and follows the controller's states and the servers list.
void initStartScreen(StartScreen *a_screen);

#endif
