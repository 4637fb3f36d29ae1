// The page slide: where the inner widget stands before, during and after a slide, and how the
// current index follows its page through inserts and removals.
#include "animation_changing_widget.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "hang_bound.h"

namespace {

// Runs a container whose pages stand side by side in an inner widget, and checks where that widget
// stands as the current page changes. SetUp() makes it 200 x 100 pixels with three pages at
// indexes 0 to 2, none of them current. A slide shows the old and the new page together, moves the
// inner widget, then hides the old page. Inserting or removing other pages shifts the index so
// that it still means the same page. The container is never shown, so visibility is asked relative
// to it.
class PageSlide : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_container.resize(200, 100);
        for (int i = 0; i < 3; ++i) {
            m_pages[i] = new QWidget;
            m_pages[i]->setObjectName(QString("page%1").arg(i));
            m_container.insertWidget(-1, m_pages[i]);
        }
    }

    AnimationChangingWidget m_container;
    QWidget *m_pages[3] = {};
};

TEST_F(PageSlide, FirstPageAppearsWithoutASlide)
{
    QSignalSpy finished(&m_container, &AnimationChangingWidget::animationFinished);
    // Inserting pages selects none of them, so the first choice below has no old page to slide
    // away.
    EXPECT_EQ(m_container.currentIndex(), -1);
    EXPECT_EQ(m_container.count(), 3);
    EXPECT_EQ(m_container.innerWidget()->objectName(), "trulala");
    m_container.setCurrentIndex(0);
    EXPECT_EQ(m_container.currentIndex(), 0);
    EXPECT_EQ(m_container.animation()->state(), QAbstractAnimation::Stopped);
    EXPECT_TRUE(m_pages[0]->isVisibleTo(&m_container));
    EXPECT_EQ(m_container.innerWidget()->geometry(), QRect(0, 0, 200, 100));
    // The current index again: nothing happens at all.
    m_container.setCurrentIndex(0);
    m_container.setCurrentIndex(7); // no page there
    EXPECT_EQ(m_container.currentIndex(), 0);
    // Covers all the calls above: the first page, the same page again and an index without a page
    // each end without the signal.
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(PageSlide, SlideFromFirstToThirdPage)
{
    m_container.setCurrentIndex(0);
    // The spy must exist before the slide starts, or the wait below could miss its end.
    QSignalSpy finished(&m_container, &AnimationChangingWidget::animationFinished);
    m_container.setCurrentIndex(2);
    // Page 1 is hidden and takes no room, so page 2 stands one width to the right.
    QPropertyAnimation *slide = m_container.animation();
    EXPECT_EQ(slide->state(), QAbstractAnimation::Running);
    EXPECT_EQ(slide->duration(), 100);
    EXPECT_EQ(slide->easingCurve().type(), QEasingCurve::OutCirc);
    EXPECT_EQ(slide->startValue().toPoint(), QPoint(0, 0));
    // The end is minus the new page's place: moving the inner widget to -200 brings x = 200 to the
    // container's left edge.
    EXPECT_EQ(slide->endValue().toPoint(), QPoint(-200, 0));
    EXPECT_EQ(m_container.pagePos(2), QPoint(200, 0));
    // Two shown pages of 200 pixels each.
    EXPECT_EQ(m_container.innerWidget()->size(), QSize(400, 100));
    EXPECT_TRUE(m_pages[0]->isVisibleTo(&m_container));
    EXPECT_TRUE(m_pages[2]->isVisibleTo(&m_container));

    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // Only the new page is left, standing where the container is.
    EXPECT_FALSE(m_pages[0]->isVisibleTo(&m_container));
    EXPECT_FALSE(m_pages[1]->isVisibleTo(&m_container));
    EXPECT_TRUE(m_pages[2]->isVisibleTo(&m_container));
    // With page 0 hidden, page 2 moves to x = 0 inside the inner widget, which therefore returns
    // from -200 to 0 and shrinks to one page's width.
    EXPECT_EQ(m_container.innerWidget()->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(m_container.currentWidget(), m_pages[2]);
}

TEST_F(PageSlide, CurrentIndexFollowsItsPage)
{
    m_container.setCurrentIndex(1);
    struct Step {
        const char *what;
        std::function<void()> act;
        int index;
    };
    auto *before = new QWidget;
    auto *after = new QWidget;
    auto *replacement = new QWidget;
    // The steps build on each other, so their order matters. After the three inserts the list is
    // before, page 0, a new page, page 1, page 2, after, with page 1 at index 3; removing the
    // first brings it back to 2.
    const Step steps[] = {
        {"append", [&] { m_container.insertWidget(-1, after); }, 1},
        {"insert before", [&] { m_container.insertWidget(0, before); }, 2},
        {"insert at current", [&] { m_container.insertWidget(2, new QWidget); }, 3},
        {"remove before", [&] { m_container.removeWidget(before); }, 2},
        {"remove after", [&] { m_container.removeWidget(after); }, 2},
        {"remove absent", [&] { m_container.removeWidget(after); }, 2},
        {"replace before", [&] { m_container.setWidgetAt(0, replacement); }, 2},
    };
    for (const Step &s : steps) {
        s.act();
        EXPECT_EQ(m_container.currentIndex(), s.index) << s.what;
        EXPECT_EQ(m_container.currentWidget(), m_pages[1]) << s.what;
    }
    EXPECT_FALSE(after->isVisible());
    // Removing the current page leaves the index, which then names the page that followed.
    m_container.removeWidget(m_pages[1]);
    // The list is now replacement, the new page, page 2, so index 2 is still in range.
    EXPECT_EQ(m_container.currentIndex(), 2);
    EXPECT_EQ(m_container.currentWidget(), m_pages[2]);
    EXPECT_EQ(m_container.indexOf(m_pages[1]), -1);
    // Removed pages are no longer in the container's list, so the test deletes them itself.
    delete before;
    delete after;
    delete m_pages[1];
}

TEST_F(PageSlide, ResizeKeepsTheCurrentPageFilling)
{
    m_container.setCurrentWidget(m_pages[1]);
    EXPECT_EQ(m_container.currentIndex(), 1);
    m_container.resize(300, 150);
    // Qt posts layout requests as events; they have to run before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(m_container.innerWidget()->geometry(), QRect(0, 0, 300, 150));
}

} // namespace
