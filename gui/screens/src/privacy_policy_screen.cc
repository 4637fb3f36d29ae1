/*
 * Shows the privacy policy from a form on a single page; the form object can be temporary because
 * the page owns the widgets.
 */
#include "privacy_policy_screen.h"

#include "gui_constants.h"
#include "ui_privacy_policy_screen.h"

const QString PrivacyPolicyScreen::SCREEN_NAME = ScreenNames::PRIVACY_POLICY;

PrivacyPolicyScreen::PrivacyPolicyScreen(QWidget *parent) : AdaptiveScreen(parent)
{
    QWidget *page = addVariantPage();
    Ui_PrivacyPolicyScreen().setupUi(page);
    PrivacyPolicyScreen::setupVariantPage(page);
    initScreen(this);
}

void initPrivacyPolicyScreen(PrivacyPolicyScreen *a_screen)
{
    logInitialized(a_screen);
}
