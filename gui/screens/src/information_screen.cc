/*
 * Shows a caption over a scrollable text, both set from outside, and returns to the top of the
 * text whenever it is hidden.
 */
#include "information_screen.h"

#include "gui_constants.h"
#include "ui_information_screen.h"

#include <QScrollBar>

const QString InformationScreen::SCREEN_NAME = ScreenNames::INFORMATION;

InformationScreen::InformationScreen(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::InformationScreen>())
{
    buildSinglePage<InformationScreen>(*m_ui);
}

InformationScreen::~InformationScreen() = default;

void InformationScreen::setupVariantPage(QWidget *a_page)
{
    Q_UNUSED(a_page)
}

void InformationScreen::setText(const QString &a_text)
{
    m_ui->lblText->setText(a_text);
}

void InformationScreen::setCaption(const QString &a_caption)
{
    // The caption is kept in its label even while that is hidden, so setCaptionVisible can be
    // called before or after this.
    m_ui->lblCaption->setText(a_caption);
    // The text takes the focus to scroll by keys; a reader names it after the page.
    m_ui->scrArea->setAccessibleName(a_caption);
}

void InformationScreen::setCaptionVisible(bool a_visible)
{
    m_ui->lblCaption->setVisible(a_visible);
}

void InformationScreen::hideEvent(QHideEvent *event)
{
    AdaptiveScreen::hideEvent(event);
    QScrollBar *bar = m_ui->scrArea->verticalScrollBar();
    // Reset on hiding rather than on showing, so the next showing starts at the top without a
    // visible jump.
    bar->setValue(bar->minimum());
}
