/*
 * Builds the FAQ page from its form.
 */
#include "faq_screen.h"

#include "gui_constants.h"
#include "ui_faq_screen.h"

const QString FAQScreen::SCREEN_NAME = ScreenNames::FAQ;

FAQScreen::FAQScreen(QWidget *parent) : AdaptiveScreen(parent)
{
    QWidget *page = addVariantPage();
    // A local form object is enough: the page owns the widgets that setupUi creates.
    Ui_FAQScreen form;
    form.setupUi(page);
    form.lblVersion->setVersionText(form.lblVersion->text());
    FAQScreen::setupVariantPage(page);
}

void initFAQScreen(FAQScreen *a_screen)
{
    logInitialized(a_screen);
}
