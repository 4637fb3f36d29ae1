#ifndef XOQ_MULTI_SCREEN_ABSTRACT_H
#define XOQ_MULTI_SCREEN_ABSTRACT_H

// A screen that holds other screens on an AnimationChangingWidget, one in view at a time, and
// slides between them. Sub-screens are found by class anywhere in a tree of nested
// multi-screens, created on demand, brought to the front through every level, and replaced by
// fresh instances after a language change. A screen replaced while in view goes only once the
// slide that hides it has ended.
//
// The templates take a screen class T with a static SCREEN_NAME (see AdaptiveScreen).

#include "adaptive_screen.h"
#include "animation_changing_widget.h"

#include <QList>
#include <QMultiMap>
#include <QString>

class MultiScreenAbstract : public AdaptiveScreen {
    Q_OBJECT
  public:
    explicit MultiScreenAbstract(QWidget *parent = nullptr);
    ~MultiScreenAbstract() override;

    // The first AnimationChangingWidget below the page (the current variant's page for null).
    virtual AnimationChangingWidget *changingWidgetOf(QWidget *a_page = nullptr) const;
    AnimationChangingWidget *changingWidget() const { return m_changingWidget; }

    // The sub-screen in view, or null; its name, or a null string.
    AdaptiveScreen *currentScreen() const;
    QString currentScreenName() const;
    // The nearest multi-screen above the screen (its holder), or null.
    static MultiScreenAbstract *parentMultiScreen(const AdaptiveScreen *a_screen);

    // Slides to a page of this multi-screen; returns this.
    MultiScreenAbstract *activateScreen(AdaptiveScreen *a_screen);
    // Takes the screen out of its holder (page, map entry, removal list) at once and deletes it
    // once control is back in the event loop, so a screen whose own slot started the removal
    // never runs on freed memory.
    void removeSubScreen(AdaptiveScreen *a_screen);
    // Removes the screen when the next slide of this multi-screen ends.
    void removeSubScreenAfterAnimation(AdaptiveScreen *a_screen);
    // The screens waiting for the end of a slide.
    QList<AdaptiveScreen *> screensToRemove() const { return m_screensToRemove; }
    // Every sub-screen registered here (not below), in map order.
    QList<AdaptiveScreen *> subScreens() const { return m_subScreens.values(); }

    // The T held here or by a nested multi-screen (depth first), or null.
    template <class T> T *findSubScreen() const;
    // A new T here at the page index (-1: at the end), hidden and not current.
    template <class T> T *createSubScreen(int a_index = -1);
    template <class T> T *getOrCreateSubScreen(int a_index = -1);
    // Finds or creates the T and brings it into view, switching every level up to this one.
    template <class T> T *showSubScreen(int a_index = -1);
    // Replaces the T by a fresh one, sliding to it when the old one is in view; null without T.
    template <class T> T *recreateSubScreen();
    // Replaces the T at once at its position, without a slide (creates one when there is none).
    template <class T> T *replaceSubScreen();

  signals:
    // A slide of this multi-screen has ended; the screens scheduled for removal are gone by the
    // time later receivers run.
    void animationFinished();

  protected:
    // Binds the page's changing widget; concrete classes call it from setupVariantPage.
    virtual void setupChangingWidget(QWidget *a_page = nullptr);

  private slots:
    void afterAnimationScreensRemoval();

  private:
    void registerSubScreen(const QString &a_name, AdaptiveScreen *a_screen, int a_index);

    AnimationChangingWidget *m_changingWidget = nullptr; // not owned: the current page's
    QMultiMap<QString, AdaptiveScreen *> m_subScreens;
    QList<AdaptiveScreen *> m_screensToRemove;
};

template <class T> T *MultiScreenAbstract::findSubScreen() const
{
    const auto named = m_subScreens.constFind(T::SCREEN_NAME);
    if (named != m_subScreens.cend()) {
        if (T *screen = dynamic_cast<T *>(named.value())) {
            return screen;
        }
    }
    for (auto it = m_subScreens.cbegin(); it != m_subScreens.cend(); ++it) {
        if (const auto *nested = dynamic_cast<const MultiScreenAbstract *>(it.value())) {
            if (T *screen = nested->findSubScreen<T>()) {
                return screen;
            }
        }
    }
    return nullptr;
}

template <class T> T *MultiScreenAbstract::createSubScreen(int a_index)
{
    T *screen = new T(this);
    registerSubScreen(T::SCREEN_NAME, screen, a_index);
    return screen;
}

template <class T> T *MultiScreenAbstract::getOrCreateSubScreen(int a_index)
{
    T *screen = findSubScreen<T>();
    return screen ? screen : createSubScreen<T>(a_index);
}

template <class T> T *MultiScreenAbstract::showSubScreen(int a_index)
{
    T *screen = getOrCreateSubScreen<T>(a_index);
    AdaptiveScreen *level = screen;
    while (level != this) {
        MultiScreenAbstract *holder = parentMultiScreen(level);
        if (!holder) {
            break;
        }
        holder->activateScreen(level);
        level = holder;
    }
    return screen;
}

template <class T> T *MultiScreenAbstract::recreateSubScreen()
{
    T *old = findSubScreen<T>();
    if (!old) {
        return nullptr;
    }
    MultiScreenAbstract *holder = parentMultiScreen(old);
    if (!holder || holder->currentScreen() != old) {
        return replaceSubScreen<T>();
    }
    T *fresh = holder->createSubScreen<T>(holder->changingWidget()->currentIndex() + 1);
    holder->removeSubScreenAfterAnimation(old);
    holder->activateScreen(fresh);
    return fresh;
}

template <class T> T *MultiScreenAbstract::replaceSubScreen()
{
    T *old = findSubScreen<T>();
    if (!old) {
        return createSubScreen<T>(-1);
    }
    MultiScreenAbstract *holder = parentMultiScreen(old);
    if (!holder) {
        return createSubScreen<T>(-1);
    }
    const int index = holder->changingWidget()->indexOf(old);
    if (T *held = holder->findSubScreen<T>()) {
        holder->removeSubScreen(held);
    }
    return holder->createSubScreen<T>(index);
}

#endif
