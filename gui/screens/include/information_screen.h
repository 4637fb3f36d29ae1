#ifndef XOQ_INFORMATION_SCREEN_H
#define XOQ_INFORMATION_SCREEN_H

// A long text in a scrolling area under an optional caption: the terms of use and the privacy
// policy share one instance inside the main layout. Leaving it is the navigation panel's job.

#include "adaptive_screen.h"

#include <memory>

namespace Ui {
class InformationScreen;
}

class InformationScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit InformationScreen(QWidget *parent = nullptr);
    ~InformationScreen() override;

    QString screenName() const override { return SCREEN_NAME; }

    void setText(const QString &a_text);
    void setCaption(const QString &a_caption);
    void setCaptionVisible(bool a_visible);

  protected:
    void setupVariantPage(QWidget *a_page) override;
    // The next time it is shown, the text starts at the top again.
    void hideEvent(QHideEvent *event) override;

  private:
    const std::unique_ptr<Ui::InformationScreen> m_ui;
};

#endif
