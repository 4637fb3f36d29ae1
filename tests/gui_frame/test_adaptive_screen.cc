// Adaptive widgets and screens: the one page they build, the property helper that skips equal
// values, repolishing, button forwarding, and the initialiser registry's lookup and order.
#include "adaptive_screen.h"
#include "screen_initializers.h"
#include "screen_size.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// A child whose property writes are counted, so a skipped write is visible.
class Counted : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
  public:
    using QWidget::QWidget;
    QString caption() const { return m_caption; }
    // Counts a write even when the value is equal, so a skipped write can only come from the
    // caller.
    void setCaption(const QString &a_caption)
    {
        m_caption = a_caption;
        ++writes;
    }
    int writes = 0;

  private:
    QString m_caption;
};

// The screen most tests here work on. Its constructor builds the children first, then calls
// setupVariantPage, then runs the registered initialiser, so both find the button and the counted
// widgets in place.
class PlainScreen : public AdaptiveScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;
    explicit PlainScreen(QWidget *parent = nullptr) : AdaptiveScreen(parent)
    {
        QWidget *page = addVariantPage();
        auto *layout = new QVBoxLayout(page);
        // Two widgets of one name: the direct child is found before the nested one.
        auto *outer = new QWidget(page);
        outer->setObjectName("box");
        auto *inner = new Counted(outer);
        inner->setObjectName("target");
        counted = new Counted(page);
        counted->setObjectName("target");
        button = new QPushButton("go", page);
        button->setObjectName("btnGo");
        layout->addWidget(outer);
        layout->addWidget(counted);
        layout->addWidget(button);
        // During construction a virtual call reaches the override of the class being built, so
        // this runs PlainScreen's version even when the object will become a DerivedScreen.
        setupVariantPage(page);
        initScreen<PlainScreen>(this);
    }
    QString screenName() const override { return SCREEN_NAME; }
    Counted *counted = nullptr;
    QPushButton *button = nullptr;
    int setups = 0;

  signals:
    void went();

  protected:
    void setupVariantPage(QWidget *) override { ++setups; }
};
const QString PlainScreen::SCREEN_NAME = QStringLiteral("Plain");

// A derived screen that takes part in the registry under its own name as well.
class DerivedScreen : public PlainScreen {
    Q_OBJECT
  public:
    static const QString SCREEN_NAME;
    explicit DerivedScreen(QWidget *parent = nullptr) : PlainScreen(parent)
    {
        // Runs after the base constructor has already done its own initScreen, so building one
        // DerivedScreen goes through the registry twice, first for PlainScreen and then for
        // DerivedScreen.
        initScreen<DerivedScreen>(this);
    }
    QString screenName() const override { return SCREEN_NAME; }
};
const QString DerivedScreen::SCREEN_NAME = QStringLiteral("Derived");

// The registry is static and shared by the whole process. Clearing it on both sides keeps one
// test's initialisers from running in screens that another test builds.
class Registry : public ::testing::Test {
  protected:
    void SetUp() override { ScreenInitializers::clear(); }
    void TearDown() override { ScreenInitializers::clear(); }
};

// Lives outside the tests so that lambdas without captures can append to it. The fixture does not
// clear it, so each test that uses it does so first.
QStringList s_calls;

TEST(ScreenSize, VariantsAndTheUnscaledWindowSize)
{
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ScreenSize::sizeVariants(), (QList<int>{0, 1}));
    EXPECT_EQ(ScreenSize::currentSizeVariant(), 0);
    EXPECT_EQ(ScreenSize::defaultWindowSize(), QSize(1024, 744));
}

TEST(AdaptiveWidget, BuildsOneVariantZeroPageAndShowsIt)
{
    PlainScreen screen;
    ASSERT_NE(screen.variantForSize(0), nullptr);
    EXPECT_EQ(screen.currentWidget(), screen.variantForSize(0));
    // Size 1 is a listed variant, yet the screen built a page for size 0 alone, so asking for it
    // gives null and not the other page.
    EXPECT_EQ(screen.variantForSize(1), nullptr);
    EXPECT_EQ(screen.count(), 1);
    EXPECT_EQ(screen.setups, 1);
    EXPECT_TRUE(screen.inherits("AdaptiveScreen"));
}

TEST(AdaptiveWidget, ApplyToAllVariantsWritesOnlyADifferentValue)
{
    struct Case {
        const char *name;
        QString initial;
        QString given;
        int writes;
    };
    const Case cases[] = {
        {"equal value skipped", "same", "same", 0},
        {"different value set once", "old", "new", 1},
        {"empty over text", "text", "", 1},
    };
    for (const Case &c : cases) {
        PlainScreen screen;
        // Setting the start value is itself a write, so the counter goes back to 0 before the call
        // under test. With "old" and then "new" it reads 1, reset to 0, then 1.
        screen.counted->setCaption(c.initial);
        screen.counted->writes = 0;
        screen.applyToAllVariants("target", "caption", c.given);
        EXPECT_EQ(screen.counted->writes, c.writes) << c.name;
        EXPECT_EQ(screen.counted->caption(), c.given) << c.name;
    }
}

TEST(AdaptiveWidget, ApplyToAllVariantsTakesTheDirectChildFirstAndIgnoresUnknownNames)
{
    PlainScreen screen;
    // The search starts at the box because from the screen the same name would give the direct
    // child of the page.
    auto *nested = screen.findChild<QWidget *>("box")->findChild<Counted *>("target");
    screen.applyToAllVariants("target", "caption", QStringLiteral("x"));
    EXPECT_EQ(screen.counted->caption(), "x");
    EXPECT_EQ(nested->writes, 0);
    // A name that matches no child must be a quiet no-op in both helpers. The caption staying "x"
    // shows that "y" did not land on the widget found before.
    screen.applyToAllVariants("noSuchChild", "caption", QStringLiteral("y"));
    screen.repolishChild("noSuchChild");
    EXPECT_EQ(screen.counted->caption(), "x");
}

// Logs the order of polish and unpolish calls by object name, and passes each on to the base so
// the widget is still styled as usual.
class CountingStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    void polish(QWidget *w) override
    {
        events << "polish:" + w->objectName();
        QProxyStyle::polish(w);
    }
    void unpolish(QWidget *w) override
    {
        events << "unpolish:" + w->objectName();
        QProxyStyle::unpolish(w);
    }
    QStringList events;
};

TEST(AdaptiveWidget, RepolishChildUnpolishesThenPolishes)
{
    PlainScreen screen;
    auto *style = new CountingStyle;
    screen.button->setStyle(style);
    // Setting a style polishes the widget too, so those events are dropped before the call under
    // test.
    style->events.clear();
    screen.repolishChild("btnGo");
    EXPECT_EQ(style->events, (QStringList{"unpolish:btnGo", "polish:btnGo"}));
    // A widget does not own the style set on it. The button must let go of it before the delete,
    // or it would keep a dangling pointer.
    screen.button->setStyle(nullptr);
    delete style;
}

TEST(AdaptiveWidget, ConnectButtonClickedForwardsToTheMember)
{
    PlainScreen screen;
    screen.connectButtonClicked(screen.button, &PlainScreen::went);
    QSignalSpy went(&screen, &PlainScreen::went);
    // click() emits before it returns, so the count can be read without an event loop.
    screen.button->click();
    EXPECT_EQ(went.count(), 1);
}

TEST_F(Registry, InitialisersRunBaseFirstEachOnceWithTheirOwnName)
{
    s_calls.clear();
    ScreenInitializers::add<PlainScreen>(
        "Plain", [](PlainScreen *s) { s_calls << "Plain:" + s->screenName(); });
    ScreenInitializers::add<DerivedScreen>(
        "Derived", [](DerivedScreen *s) { s_calls << "Derived:" + s->screenName(); });
    DerivedScreen screen;
    // The base's initialiser sees an object whose derived part is not built yet.
    EXPECT_EQ(s_calls, (QStringList{"Plain:Plain", "Derived:Derived"}));
}

TEST_F(Registry, MissingEmptyOrInexactEntriesLeaveTheScreenUnwired)
{
    s_calls.clear();
    ScreenInitializers::add<PlainScreen>("plain", [](PlainScreen *) { s_calls << "lower"; });
    ScreenInitializers::add<PlainScreen>("Plain ", [](PlainScreen *) { s_calls << "space"; });
    // A null function under the exact name is a stored entry, as the contains check below shows.
    // The screen must therefore skip the call itself, while the two entries before it fail on
    // letter case and on a trailing space.
    ScreenInitializers::add<PlainScreen>("Plain", nullptr);
    PlainScreen screen;
    EXPECT_TRUE(s_calls.isEmpty());
    EXPECT_TRUE(ScreenInitializers::contains("Plain"));
}

TEST_F(Registry, ALaterEntryUnderTheSameNameReplacesTheFirst)
{
    s_calls.clear();
    ScreenInitializers::add<PlainScreen>("Plain", [](PlainScreen *) { s_calls << "first"; });
    ScreenInitializers::add<PlainScreen>("Plain", [](PlainScreen *) { s_calls << "second"; });
    PlainScreen screen;
    EXPECT_EQ(s_calls, QStringList{"second"});
    // One name remains after two adds, so the second took the first one's place and was not queued
    // behind it.
    EXPECT_EQ(ScreenInitializers::names(), QStringList{"Plain"});
}

} // namespace

#include "test_adaptive_screen.moc"
