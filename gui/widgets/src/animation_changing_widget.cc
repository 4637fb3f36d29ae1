/*
 * Shows one page at a time and slides sideways to the next. The pages sit in a horizontal layout
 * inside m_inner, a strip as wide as all pages not hidden, and this widget is the window onto it.
 * setCurrentIndex shows the target beside the current page and animates the strip's position. When
 * the slide ends, the other pages are hidden and the strip shrinks back to one page.
 */
#include "animation_changing_widget.h"

#include <QEasingCurve>
#include <QResizeEvent>

namespace {

constexpr int kSlideMs = 100;

} // namespace

AnimationChangingWidget::AnimationChangingWidget(QWidget *parent)
    : QWidget(parent), m_inner(this), m_layout(QBoxLayout::LeftToRight),
      m_animation(&m_inner, "pos", &m_inner)
{
    show();
    m_inner.setObjectName("trulala");
    m_layout.setSpacing(0);
    m_layout.setContentsMargins(0, 0, 0, 0);
    m_inner.setLayout(&m_layout);
    m_animation.setDuration(kSlideMs);
    m_animation.setEasingCurve(QEasingCurve::OutCirc);
    connect(&m_animation, SIGNAL(finished()), this, SIGNAL(animationFinished()));
    // Connected before anyone outside can connect, so later receivers of animationFinished find
    // the other pages already hidden.
    connect(this, SIGNAL(animationFinished()), this, SLOT(hideUnactiveWidgets()));
}

void AnimationChangingWidget::insertWidget(int index, QWidget *page)
{
    m_layout.insertWidget(index, page);
    // Keeps m_currentIndex on the same page: with page 1 current, an insertion at 1 makes it 2. A
    // negative index appends, which shifts nothing.
    if (index >= 0 && m_currentIndex >= index) {
        ++m_currentIndex;
    }
    page->hide();
}

// The page is hidden but not deleted, and it stays a child of its present parent. Removing page 0
// while page 2 is current turns the current index into 1.
void AnimationChangingWidget::removeWidget(QWidget *page)
{
    const int index = m_layout.indexOf(page);
    if (index >= 0) {
        if (index < m_currentIndex) {
            --m_currentIndex;
        }
        m_layout.removeWidget(page);
    }
    page->hide();
}

void AnimationChangingWidget::removeWidgetAt(int index)
{
    if (QWidget *page = widget(index)) {
        removeWidget(page);
    }
}

void AnimationChangingWidget::setWidgetAt(int index, QWidget *page)
{
    if (QWidget *old = widget(index)) {
        // Going on would hide the page, since insertWidget hides whatever it inserts.
        if (old == page) {
            return;
        }
        removeWidget(old);
    }
    insertWidget(index, page);
}

QWidget *AnimationChangingWidget::widget(int index) const
{
    // itemAt gives null outside the row, so an index of -1, before the first choice, yields no
    // page.
    QLayoutItem *item = m_layout.itemAt(index);
    return item ? item->widget() : nullptr;
}

int AnimationChangingWidget::indexOf(QWidget *page) const
{
    return m_layout.indexOf(page);
}

int AnimationChangingWidget::count() const
{
    return m_layout.count();
}

int AnimationChangingWidget::currentIndex() const
{
    return m_currentIndex;
}

QWidget *AnimationChangingWidget::currentWidget() const
{
    return widget(m_currentIndex);
}

QPoint AnimationChangingWidget::pagePos(int index) const
{
    const QWidget *page = widget(index);
    return page ? page->pos() : QPoint(0, 0);
}

void AnimationChangingWidget::setCurrentIndex(int index)
{
    QWidget *target = widget(index);
    if (index == m_currentIndex || !target) {
        return;
    }
    target->show();
    updateLayout();
    // The first page chosen appears without a slide, and so without animationFinished.
    if (m_currentIndex != -1) {
        // The layout places pages only when it next runs; place them now, so the slide's end
        // point is where the target stands during the slide.
        m_layout.activate();
        m_layout.setGeometry(m_inner.rect());
        m_animation.stop();
        m_animation.setStartValue(m_inner.pos());
        // With width 100 and a move from page 0 to page 2, only those two are visible: the target
        // stands at x = 100 and the strip slides from 0 to -100.
        m_animation.setEndValue(-target->pos());
        m_animation.start();
    }
    m_currentIndex = index;
}

void AnimationChangingWidget::setCurrentWidget(QWidget *page)
{
    const auto *layout = page && page->parentWidget() ? page->parentWidget()->layout() : nullptr;
    if (layout) {
        setCurrentIndex(layout->indexOf(page));
    }
}

QWidget *AnimationChangingWidget::innerWidget()
{
    return &m_inner;
}

QPropertyAnimation *AnimationChangingWidget::animation()
{
    return &m_animation;
}

void AnimationChangingWidget::hideUnactiveWidgets()
{
    for (int i = 0; i < m_layout.count(); ++i) {
        if (QWidget *page = widget(i); page && i != m_currentIndex) {
            page->hide();
        }
    }
    updateLayout();
}

void AnimationChangingWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayout();
}

// Gives every visible page the full width and keeps the current page in view. If a page to its
// left has just been shown at width 100, the strip moves to x = -100, so the current page does not
// jump before the slide.
void AnimationChangingWidget::updateLayout()
{
    const int w = width();
    const int h = height();
    if (m_currentIndex == -1) {
        m_inner.resize(w, h);
        return;
    }
    int visible = 0;
    for (int i = 0; i < m_layout.count(); ++i) {
        if (i == m_currentIndex) {
            m_inner.move(-visible * w, 0);
        }
        QWidget *page = widget(i);
        // isVisibleTo ignores whether this widget itself is on screen; it asks only whether the
        // page has been hidden within it.
        if (page && page->isVisibleTo(this)) {
            ++visible;
        }
    }
    m_inner.resize(visible * w, h);
}
