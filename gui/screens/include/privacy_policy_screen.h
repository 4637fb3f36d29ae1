#ifndef XOQ_PRIVACY_POLICY_SCREEN_H
#define XOQ_PRIVACY_POLICY_SCREEN_H
// The privacy policy as one word-wrapped plain-text label in a scroll area.

#include "adaptive_screen.h"

#include <QString>

class PrivacyPolicyScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;

    explicit PrivacyPolicyScreen(QWidget *parent = nullptr);

    QString screenName() const override { return SCREEN_NAME; }

  protected:
    void setupVariantPage(QWidget *a_page) override { Q_UNUSED(a_page) }
};

void initPrivacyPolicyScreen(PrivacyPolicyScreen *a_screen);

#endif
