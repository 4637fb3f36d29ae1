// Nested multi-screens: finding a screen class anywhere in the tree, bringing it into view through
// every level, replacing it in place or with a slide, and removing replaced screens only once the
// slide has ended and nothing of theirs is still running.
#include "default_multi_screen.h"
#include "hang_bound.h"
#include "let_run.h"
#include "multi_screen_abstract.h"
#include "multi_screen_window.h"
#include "animation_changing_widget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

const int kSlideWaitMs = hangBoundMs();

// Base of the small screens below. It has one page with a label and leaves screenName to the
// classes the macro makes.
class Leaf : public AdaptiveScreen {
    Q_OBJECT
  public:
    explicit Leaf(QWidget *parent = nullptr) : AdaptiveScreen(parent)
    {
        QWidget *page = addVariantPage();
        auto *layout = new QVBoxLayout(page);
        label = new QLabel(page);
        label->setObjectName("lblLeaf");
        layout->addWidget(label);
        setupVariantPage(page);
    }
    // Announces the choice, then records it: the announcement may replace this very screen.
    void choose()
    {
        emit chosen();
        ++choices;
        // Touches a child widget after the signal has returned. If a slot had deleted this screen
        // on the spot, this line would use freed memory, so a replaced screen has to live until
        // control is back in the event loop.
        label->setText(QString::number(choices));
    }
    QLabel *label = nullptr;
    int choices = 0;

  signals:
    void chosen();

  protected:
    void setupVariantPage(QWidget *) override {}
};

// Takes the class and its screen name apart from each other, so two unrelated classes can share
// one name. The classes inherit Leaf's constructor and its chosen signal.
#define XOQ_TEST_LEAF(Class, Name)                                                                 \
    class Class : public Leaf {                                                                    \
      public:                                                                                      \
        static const QString SCREEN_NAME;                                                          \
        using Leaf::Leaf;                                                                          \
        QString screenName() const override                                                        \
        {                                                                                          \
            return SCREEN_NAME;                                                                    \
        }                                                                                          \
    };                                                                                             \
    const QString Class::SCREEN_NAME = QStringLiteral(Name);

XOQ_TEST_LEAF(LeafA, "LeafA")
XOQ_TEST_LEAF(LeafB, "LeafB")
XOQ_TEST_LEAF(LeafC, "LeafC")
// Registered under LeafA's name without being one.
XOQ_TEST_LEAF(Impostor, "LeafA")

// A nested multi-screen like the window's layouts: a changing widget under a header.
class TestLayout : public MultiScreenAbstract {
  public:
    static const QString SCREEN_NAME;
    explicit TestLayout(QWidget *parent = nullptr) : MultiScreenAbstract(parent)
    {
        QWidget *page = addVariantPage();
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        // The header sits outside the changing widget, so it is not one of the pages that get
        // switched.
        layout->addWidget(new QLabel("header", page));
        auto *changing = new AnimationChangingWidget(page);
        changing->setObjectName("wgtChangingPart");
        layout->addWidget(changing, 1);
        setupVariantPage(page);
    }
    QString screenName() const override { return SCREEN_NAME; }

  protected:
    // setupChangingWidget is handed nothing but the page, so the constructor must have put the
    // changing widget on it before calling this.
    void setupVariantPage(QWidget *a_page) override { setupChangingWidget(a_page); }
};
const QString TestLayout::SCREEN_NAME = QStringLiteral("TestLayout");

// Counts the entries one holder lists itself, without going down into nested multi-screens. It
// compares names and not classes, so an Impostor counts as a LeafA.
int countHeld(const MultiScreenAbstract *a_holder, const QString &a_name)
{
    int n = 0;
    for (AdaptiveScreen *s : a_holder->subScreens()) {
        n += s->screenName() == a_name ? 1 : 0;
    }
    return n;
}

// Objects given to deleteLater are freed by a posted event. Sending those events for all receivers
// lets a test see the deletion at once, without going back to an event loop.
void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The outer container is really shown, because isVisible on a child is false for as long as its
// window is hidden, and the visibility checks would then prove nothing.
class MultiScreens : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_outer.resize(300, 200);
        m_outer.show();
    }
    // Stops waiting at a_count or more, so it does not notice a surplus signal. Tests that need an
    // exact number call noSlideLeft afterwards and compare the count again.
    bool waitSlides(QSignalSpy &a_spy, int a_count)
    {
        return waitUntil([&] { return a_spy.count() >= a_count; });
    }
    // A slide's end is announced by its animation alone: once what was queued has run and no
    // animation runs, no further end can come.
    static bool noSlideLeft(std::initializer_list<MultiScreenAbstract *> a_screens)
    {
        // Queued work goes first, since it could still start a slide or deliver an end after the
        // states were read.
        settleQueued();
        for (MultiScreenAbstract *screen : a_screens) {
            if (screen->changingWidget()->animation()->state() == QAbstractAnimation::Running) {
                return false;
            }
        }
        return true;
    }
    // The outer container showing LeafA, and a layout beside it holding LeafB then LeafC.
    TestLayout *buildTree()
    {
        m_outer.showSubScreen<LeafA>();
        // Created but not shown, so LeafA stays in view. The layout then shows LeafB as its first
        // screen, which needs no slide, so the tree is handed over at rest on both levels.
        auto *layout = m_outer.createSubScreen<TestLayout>();
        layout->showSubScreen<LeafB>();
        layout->createSubScreen<LeafC>();
        return layout;
    }

    DefaultMultiScreen m_outer;
};

TEST_F(MultiScreens, TheFirstScreenAppearsWithoutASlide)
{
    QSignalSpy finished(&m_outer, &MultiScreenAbstract::animationFinished);
    EXPECT_EQ(m_outer.currentScreen(), nullptr);
    EXPECT_TRUE(m_outer.currentScreenName().isNull());
    LeafA *a = m_outer.showSubScreen<LeafA>();
    EXPECT_EQ(m_outer.currentScreen(), a);
    EXPECT_EQ(m_outer.currentScreenName(), "LeafA");
    // Showing the screen already in view must neither slide nor add a second entry. The checks
    // below cover this call together with the first one.
    m_outer.showSubScreen<LeafA>();
    EXPECT_TRUE(noSlideLeft({&m_outer}));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(countHeld(&m_outer, "LeafA"), 1);
}

TEST_F(MultiScreens, CreateInsertsHiddenAtTheIndexAndKeepsTheCurrentPage)
{
    LeafA *a = m_outer.showSubScreen<LeafA>();
    LeafB *b = m_outer.createSubScreen<LeafB>(-1);
    // Index -1 appends and gives A, B. Index 0 then puts C in front, so A moves from 0 to 1 and B
    // from 1 to 2. The current page must follow the widget A and not stay with the number 0.
    LeafC *c = m_outer.createSubScreen<LeafC>(0);
    AnimationChangingWidget *pages = m_outer.changingWidget();
    EXPECT_EQ(pages->indexOf(c), 0);
    EXPECT_EQ(pages->indexOf(a), 1);
    EXPECT_EQ(pages->indexOf(b), 2);
    EXPECT_EQ(m_outer.currentScreen(), a);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(MultiScreenAbstract::parentMultiScreen(b), &m_outer);
    EXPECT_EQ(MultiScreenAbstract::parentMultiScreen(&m_outer), nullptr);
}

TEST_F(MultiScreens, ShowingANestedScreenSwitchesTheLayoutAndTheOuterLevelOnce)
{
    TestLayout *layout = buildTree();
    // Taken before the switch, so the comparison with the returned pointer proves that the
    // existing screen was reused.
    LeafC *c = layout->findSubScreen<LeafC>();
    QSignalSpy outerDone(&m_outer, &MultiScreenAbstract::animationFinished);
    QSignalSpy innerDone(layout, &MultiScreenAbstract::animationFinished);

    // One call moves two levels: the layout goes from LeafB to LeafC and the outer container from
    // LeafA to the layout. currentScreen names the target at once, before either slide has ended.
    LeafC *shown = m_outer.showSubScreen<LeafC>();
    EXPECT_EQ(shown, c);
    EXPECT_EQ(layout->currentScreen(), c);
    EXPECT_EQ(m_outer.currentScreen(), layout);
    ASSERT_TRUE(waitSlides(outerDone, 1));
    ASSERT_TRUE(waitSlides(innerDone, 1));

    // Found again, not created again; nothing left to slide.
    EXPECT_EQ(m_outer.showSubScreen<LeafC>(), c);
    EXPECT_EQ(countHeld(layout, "LeafC"), 1);
    EXPECT_EQ(countHeld(&m_outer, "LeafC"), 0);
    EXPECT_TRUE(noSlideLeft({&m_outer, layout}));
    // Still 1 on each level, so the repeated call above added no slide.
    EXPECT_EQ(outerDone.count(), 1);
    EXPECT_EQ(innerDone.count(), 1);
}

TEST_F(MultiScreens, FindGoesOnIntoNestedScreensWhenTheNamedEntryIsAnotherClass)
{
    TestLayout *layout = buildTree();
    // Added after the outer LeafA and under the same name, which makes it the newest "LeafA" entry
    // on that level.
    auto *impostor = m_outer.createSubScreen<Impostor>();
    LeafA *nested = layout->createSubScreen<LeafA>();
    LeafA *own = m_outer.findSubScreen<LeafA>();
    // Only the newest entry of the name is looked at: it is the impostor, so the outer level's
    // older LeafA is passed over and the search goes down into the layout.
    EXPECT_NE(own, nullptr);
    // LeafA and Impostor are unrelated classes, so their pointers can be compared only through a
    // common base.
    EXPECT_NE(static_cast<AdaptiveScreen *>(own), static_cast<AdaptiveScreen *>(impostor));
    EXPECT_EQ(own, nested);
    // Here the newest entry has both the right name and the right class, so the search ends on the
    // outer level.
    EXPECT_EQ(m_outer.findSubScreen<Impostor>(), impostor);
}

TEST_F(MultiScreens, RemovingTakesOnlyThatScreensEntryAndFreesIt)
{
    LeafA *older = m_outer.showSubScreen<LeafA>();
    // Both screens carry the same name, so a removal that went by name could take the wrong one.
    // The older is in view and is the one removed.
    LeafA *newer = m_outer.createSubScreen<LeafA>();
    EXPECT_EQ(m_outer.findSubScreen<LeafA>(), newer);
    QPointer<LeafA> watch(older);

    m_outer.removeSubScreen(older);
    EXPECT_EQ(countHeld(&m_outer, "LeafA"), 1);
    EXPECT_EQ(m_outer.findSubScreen<LeafA>(), newer);
    // The page leaves the container at once, but the object is freed only when the deferred delete
    // is delivered, which is why the pointer is checked after the flush.
    EXPECT_EQ(m_outer.changingWidget()->indexOf(older), -1);
    EXPECT_EQ(m_outer.changingWidget()->count(), 1);
    flushDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(MultiScreens, SchedulingTwiceListsOnceAndNullIsIgnored)
{
    LeafA *a = m_outer.showSubScreen<LeafA>();
    m_outer.removeSubScreenAfterAnimation(a);
    m_outer.removeSubScreenAfterAnimation(a);
    m_outer.removeSubScreenAfterAnimation(nullptr);
    // One entry after two calls for the same screen, and no null in the list. No slide runs here,
    // so the screen is scheduled but not yet removed.
    EXPECT_EQ(m_outer.screensToRemove(), QList<AdaptiveScreen *>{a});
}

TEST_F(MultiScreens, RecreatingTheScreenInViewSlidesToAFreshOneAndDropsTheOldAfterTheSlide)
{
    LeafA *old = m_outer.showSubScreen<LeafA>();
    // Gives a page after LeafA, so the place of the fresh screen can be told from the end. The
    // pages go from A, B to old A, fresh A, B, and back to two once the old one is dropped.
    m_outer.createSubScreen<LeafB>();
    QPointer<LeafA> watch(old);
    // A receiver connected after the multi-screen's own removal slot sees the old screen gone.
    int heldAtEnd = -1;
    QObject::connect(&m_outer, &MultiScreenAbstract::animationFinished, &m_outer,
                     [&] { heldAtEnd = countHeld(&m_outer, "LeafA"); });
    QSignalSpy finished(&m_outer, &MultiScreenAbstract::animationFinished);

    LeafA *fresh = m_outer.recreateSubScreen<LeafA>();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, old);
    // While the slide runs both exist; the newer is the one found.
    EXPECT_EQ(countHeld(&m_outer, "LeafA"), 2);
    // The old screen is still listed during the slide, so later code must get the newest entry of
    // the name or it would work on a screen about to go.
    EXPECT_EQ(m_outer.findSubScreen<LeafA>(), fresh);
    EXPECT_EQ(m_outer.changingWidget()->indexOf(fresh), 1);
    EXPECT_EQ(m_outer.currentScreen(), fresh);

    ASSERT_TRUE(waitSlides(finished, 1));
    EXPECT_EQ(heldAtEnd, 1);
    // The list is emptied as part of the removal, so a later slide does not meet a pointer to a
    // freed screen.
    EXPECT_TRUE(m_outer.screensToRemove().isEmpty());
    EXPECT_EQ(m_outer.changingWidget()->indexOf(old), -1);
    EXPECT_EQ(m_outer.changingWidget()->count(), 2);
    flushDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(MultiScreens, RecreatingAHiddenScreenReplacesItInPlaceWithoutASlide)
{
    TestLayout *layout = buildTree();
    LeafB *b = layout->findSubScreen<LeafB>();
    layout->showSubScreen<LeafC>();
    // The spy can be made after the switch because the slide ends later, through its animation.
    // Waiting here uses up this one slide, so the count of 1 at the end means that the replacement
    // added none.
    QSignalSpy finished(layout, &MultiScreenAbstract::animationFinished);
    ASSERT_TRUE(waitSlides(finished, 1));
    LeafC *c = layout->findSubScreen<LeafC>();
    const int index = layout->changingWidget()->indexOf(b);

    // Called on the outer container although LeafB is held by the layout. The replacement is found
    // through the tree and goes into the layout that held the old one, at index 0 where it was.
    LeafB *fresh = m_outer.recreateSubScreen<LeafB>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(MultiScreenAbstract::parentMultiScreen(fresh), layout);
    EXPECT_EQ(layout->changingWidget()->indexOf(fresh), index);
    EXPECT_EQ(layout->currentScreen(), c);
    EXPECT_EQ(countHeld(layout, "LeafB"), 1);
    EXPECT_FALSE(fresh->isVisible());
    EXPECT_EQ(layout->changingWidget()->animation()->state(), QAbstractAnimation::Stopped);
    EXPECT_TRUE(noSlideLeft({&m_outer, layout}));
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(MultiScreens, RecreatingOrReplacingWhatIsNotThere)
{
    m_outer.showSubScreen<LeafA>();
    // Recreating needs an existing screen. With none it returns null and leaves the container
    // unchanged, unlike replaceSubScreen below.
    EXPECT_EQ(m_outer.recreateSubScreen<LeafB>(), nullptr);
    EXPECT_EQ(countHeld(&m_outer, "LeafB"), 0);
    // Replacing makes one at the end instead.
    LeafB *made = m_outer.replaceSubScreen<LeafB>();
    // LeafA has index 0, so the new screen at the end gets 1.
    EXPECT_EQ(m_outer.changingWidget()->indexOf(made), 1);
}

TEST_F(MultiScreens, AScreenReplacedFromItsOwnSignalFinishesItsWorkFirst)
{
    // The language-change path: the screen's own control starts the replacement, and the
    // screen's code still runs after its signal returns.
    m_outer.showSubScreen<LeafB>();
    // Created hidden behind LeafB, so its replacement happens in place and at once, inside the
    // signal, with no slide to put the removal off.
    LeafA *a = m_outer.createSubScreen<LeafA>();
    QPointer<LeafA> watch(a);
    QObject::connect(a, &Leaf::chosen, &m_outer, [this] { m_outer.recreateSubScreen<LeafA>(); });
    // choose emits, the slot replaces the screen, and control comes back into the old object,
    // which counts to 1 and writes its label.
    a->choose();
    // Still alive although already replaced: it has left the container, but its deletion waits for
    // the flush below.
    EXPECT_EQ(watch.data(), a);
    EXPECT_EQ(a->choices, 1);
    EXPECT_NE(m_outer.findSubScreen<LeafA>(), a);
    flushDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(MultiScreens, WindowAnnouncesEachEndedSlideOnceAndNothingForANoOpSwitch)
{
    // On the heap because the window takes it as its central widget, and a main window deletes its
    // central widget.
    auto *outer = new DefaultMultiScreen;
    MultiScreenWindow window(outer);
    EXPECT_EQ(window.mainScreen(), outer);
    EXPECT_EQ(window.centralWidget(), outer);
    window.resize(300, 200);
    window.show();
    outer->showSubScreen<LeafA>();
    auto *layout = outer->createSubScreen<TestLayout>();
    // What the layouts' initialisers do in the program.
    QObject::connect(layout, &MultiScreenAbstract::animationFinished, &window,
                     &MultiScreenWindow::screenChangingFinished);
    layout->showSubScreen<LeafB>();
    layout->createSubScreen<LeafC>();
    QSignalSpy changed(&window, &MultiScreenWindow::screenChangingFinished);

    // LeafA is in view already, so nothing slides and the window must stay silent.
    outer->showSubScreen<LeafA>();
    EXPECT_TRUE(noSlideLeft({outer, layout}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(window.currentScreenName(), "LeafA");

    // Both levels slide: once each.
    outer->showSubScreen<LeafC>();
    ASSERT_TRUE(waitSlides(changed, 2));
    EXPECT_TRUE(noSlideLeft({outer, layout}));
    EXPECT_EQ(changed.count(), 2);
    // The window gives the name of the outer level's screen, so it is the layout and not the LeafC
    // shown inside it.
    EXPECT_EQ(window.currentScreenName(), "TestLayout");

    // Only the layout slides.
    outer->showSubScreen<LeafB>();
    ASSERT_TRUE(waitSlides(changed, 3));
    EXPECT_TRUE(noSlideLeft({outer, layout}));
    EXPECT_EQ(changed.count(), 3);
}

TEST(MultiScreenWindowDefault, ANullMainScreenGivesTheFullScreenContainer)
{
    MultiScreenWindow window;
    auto *central = qobject_cast<DefaultMultiScreen *>(window.centralWidget());
    ASSERT_NE(central, nullptr);
    EXPECT_EQ(window.mainScreen(), central);
    EXPECT_EQ(central->screenName(), "FullScreen");
    // The container exists but holds no screen yet, so there is no name to give and the string is
    // null.
    EXPECT_TRUE(window.currentScreenName().isNull());
    QWidget *page = central->variantForSize(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "FullScreenMultiScreen");
    EXPECT_EQ(central->changingWidget(),
              page->findChild<AnimationChangingWidget *>("changingScreen"));
}

TEST(MultiScreenQueries, APageThatIsNoScreenIsNoCurrentScreen)
{
    DefaultMultiScreen outer;
    auto *plain = new QWidget;
    // Put straight into the changing widget, past createSubScreen, so the container has a current
    // page that is not a screen. The query must answer null and not treat the page as one.
    outer.changingWidget()->insertWidget(-1, plain);
    outer.changingWidget()->setCurrentWidget(plain);
    EXPECT_EQ(outer.currentScreen(), nullptr);
    EXPECT_TRUE(outer.currentScreenName().isNull());
}

} // namespace

#include "test_multi_screen_abstract.moc"
