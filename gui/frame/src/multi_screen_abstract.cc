#include "multi_screen_abstract.h"

#include "screen_size.h"

MultiScreenAbstract::MultiScreenAbstract(QWidget *parent) : AdaptiveScreen(parent)
{
    // First receiver of the signal: the replaced screens are gone before anyone else hears of
    // the slide's end.
    connect(this, SIGNAL(animationFinished()), this, SLOT(afterAnimationScreensRemoval()));
}

MultiScreenAbstract::~MultiScreenAbstract() = default;

AnimationChangingWidget *MultiScreenAbstract::changingWidgetOf(QWidget *a_page) const
{
    QWidget *page = a_page ? a_page : variantForSize(ScreenSize::currentSizeVariant());
    return page ? page->findChild<AnimationChangingWidget *>() : nullptr;
}

void MultiScreenAbstract::setupChangingWidget(QWidget *a_page)
{
    QWidget *page = a_page ? a_page : variantForSize(ScreenSize::currentSizeVariant());
    m_changingWidget = changingWidgetOf(page);
    if (m_changingWidget) {
        connect(
            m_changingWidget, &AnimationChangingWidget::animationFinished, m_changingWidget,
            [this] { emit animationFinished(); }, Qt::DirectConnection);
    }
}

AdaptiveScreen *MultiScreenAbstract::currentScreen() const
{
    if (!m_changingWidget) {
        return nullptr;
    }
    return qobject_cast<AdaptiveScreen *>(m_changingWidget->currentWidget());
}

QString MultiScreenAbstract::currentScreenName() const
{
    const AdaptiveScreen *screen = currentScreen();
    return screen ? screen->screenName() : QString();
}

MultiScreenAbstract *MultiScreenAbstract::parentMultiScreen(const AdaptiveScreen *a_screen)
{
    if (!a_screen) {
        return nullptr;
    }
    for (QObject *up = a_screen->parent(); up; up = up->parent()) {
        if (auto *holder = qobject_cast<MultiScreenAbstract *>(up)) {
            return holder;
        }
    }
    return nullptr;
}

MultiScreenAbstract *MultiScreenAbstract::activateScreen(AdaptiveScreen *a_screen)
{
    if (m_changingWidget && a_screen) {
        m_changingWidget->setCurrentWidget(a_screen);
    }
    return this;
}

void MultiScreenAbstract::registerSubScreen(const QString &a_name, AdaptiveScreen *a_screen,
                                            int a_index)
{
    m_subScreens.insert(a_name, a_screen);
    if (m_changingWidget) {
        // A position past the last page (the dashboard's place in a layout still empty) means
        // the end rather than a hole in the page list.
        const int index = a_index > m_changingWidget->count() ? -1 : a_index;
        m_changingWidget->insertWidget(index, a_screen);
    }
}

void MultiScreenAbstract::removeSubScreen(AdaptiveScreen *a_screen)
{
    if (!a_screen) {
        return;
    }
    MultiScreenAbstract *holder = parentMultiScreen(a_screen);
    if (holder) {
        if (holder->m_changingWidget) {
            holder->m_changingWidget->removeWidget(a_screen);
        }
        holder->m_subScreens.remove(a_screen->screenName(), a_screen);
        holder->m_screensToRemove.removeAll(a_screen);
    }
    // Deferred: a removal may be reached from a signal of the screen itself (a language chosen
    // on it), whose emission is still on the stack. Out of the map and the pages it is already
    // unreachable; it stays a child of its holder, so nothing leaks if the window goes first.
    a_screen->hide();
    a_screen->deleteLater();
}

void MultiScreenAbstract::removeSubScreenAfterAnimation(AdaptiveScreen *a_screen)
{
    if (a_screen && !m_screensToRemove.contains(a_screen)) {
        m_screensToRemove.append(a_screen);
    }
}

void MultiScreenAbstract::afterAnimationScreensRemoval()
{
    while (!m_screensToRemove.isEmpty()) {
        AdaptiveScreen *screen = m_screensToRemove.first();
        removeSubScreen(screen);
        // A screen that moved to another holder is no longer ours to remove; never loop on it.
        m_screensToRemove.removeAll(screen);
    }
}
