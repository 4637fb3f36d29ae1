#ifndef XOQ_FAQ_SCREEN_H
#define XOQ_FAQ_SCREEN_H
// The about page: the logo, what the program is, its version and build date.

#include "adaptive_screen.h"

#include <QString>

class FAQScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit FAQScreen(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }

  protected:
    void setupVariantPage(QWidget *a_page) override { Q_UNUSED(a_page) }
};

// Logs only; the about page wires nothing, and its constructor does not look it up.
void initFAQScreen(FAQScreen *a_screen);

#endif
