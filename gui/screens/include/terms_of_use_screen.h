#ifndef XOQ_TERMS_OF_USE_SCREEN_H
#define XOQ_TERMS_OF_USE_SCREEN_H
// The terms of use as one word-wrapped label in a scroll area; the text belongs to the form, so
// it is translated with it.

#include "adaptive_screen.h"

#include <QString>

class TermsOfUseScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit TermsOfUseScreen(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }

  protected:
    void setupVariantPage(QWidget *a_page) override { Q_UNUSED(a_page) }
};

void initTermsOfUseScreen(TermsOfUseScreen *a_screen);

#endif
