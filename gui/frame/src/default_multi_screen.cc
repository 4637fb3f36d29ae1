/*
 * Builds a full-screen container with one page, filled edge to edge by a changing widget in which
 * screens replace each other.
 */
#include "default_multi_screen.h"

#include "gui_constants.h"

#include <QHBoxLayout>

const QString DefaultMultiScreen::SCREEN_NAME = ScreenNames::FULL_SCREEN;

DefaultMultiScreen::DefaultMultiScreen(QWidget *parent) : MultiScreenAbstract(parent)
{
    QWidget *page = addVariantPage();
    if (page->objectName().isEmpty()) {
        page->setObjectName(QStringLiteral("FullScreenMultiScreen"));
    }
    auto *centralLayout = new QHBoxLayout(page);
    centralLayout->setObjectName(QStringLiteral("centralLayout"));
    centralLayout->setSpacing(0);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    auto *changingScreen = new AnimationChangingWidget(page);
    changingScreen->setObjectName(QStringLiteral("changingScreen"));
    changingScreen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    centralLayout->addWidget(changingScreen);
    // Must come last: the setup finds the changing widget by searching the page's children, so run
    // any earlier it would get null and screens could not be placed.
    setupVariantPage(page);
}

void DefaultMultiScreen::setupVariantPage(QWidget *a_page)
{
    setupChangingWidget(a_page);
}
