#ifndef XOQ_TESTS_SLIDES_ENDED_H
#define XOQ_TESTS_SLIDES_ENDED_H

// No slide between screens is under way anywhere in a window: what it shows is what the user is
// left looking at.
#include "animation_changing_widget.h"

#include <QAbstractAnimation>
#include <QWidget>

namespace xoq_test {

inline bool slidesEnded(const QWidget *a_window)
{
    for (auto *slide : a_window->findChildren<AnimationChangingWidget *>()) {
        if (slide->animation()->state() == QAbstractAnimation::Running) {
            return false;
        }
    }
    return true;
}

} // namespace xoq_test

#endif
