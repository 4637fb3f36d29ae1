/*
 * Shows a fixed form with no code behind its widgets; initialising it only logs.
 */
#include "terms_of_use_screen.h"

#include "gui_constants.h"
#include "ui_terms_of_use_screen.h"

const QString TermsOfUseScreen::SCREEN_NAME = ScreenNames::TERMS_OF_USE;

TermsOfUseScreen::TermsOfUseScreen(QWidget *parent) : AdaptiveScreen(parent)
{
    QWidget *page = addVariantPage();
    // The form object may be temporary because page owns the widgets it creates.
    Ui_TermsOfUseScreen().setupUi(page);
    TermsOfUseScreen::setupVariantPage(page);
    initScreen(this);
}

void initTermsOfUseScreen(TermsOfUseScreen *a_screen)
{
    logInitialized(a_screen);
}
