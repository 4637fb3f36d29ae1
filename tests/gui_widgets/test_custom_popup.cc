// The in-window popup and its backdrop: which window types lay a backdrop, which close on a
// press outside, where the popup places itself, and the backdrop's blur, which lives on the main
// window's central widget and may be replaced there behind the backdrop's back.
#include "custom_popup.h"

#include <gtest/gtest.h>

#include <QGraphicsBlurEffect>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "screen_overlaying.h"

namespace {

class TestPopup : public CustomPopup {
  public:
    using CustomPopup::CustomPopup;

  protected:
    void setupVariantPage(QWidget *) override {}
};

// A 500x400 main window whose central widget is the popup's given parent.
class PopupWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_window.setCentralWidget(m_central = new QWidget);
        m_window.resize(500, 400);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    std::unique_ptr<TestPopup> makePopup(QSize size = QSize(200, 100))
    {
        auto popup = std::make_unique<TestPopup>(m_central);
        popup->resize(size);
        popup->move(7, 9);
        return popup;
    }

    QMainWindow m_window;
    QWidget *m_central = nullptr;
};

TEST_F(PopupWindow, LandsOnTheMainWindowAndStartsHidden)
{
    auto popup = makePopup();
    EXPECT_EQ(popup->parentWidget(), &m_window);
    EXPECT_EQ(popup->objectName(), "stwCustomPopup");
    EXPECT_EQ(popup->windowType(), Qt::Widget);
    EXPECT_FALSE(popup->isWindow());
    popup->setWindowType(Qt::Dialog);
    // A window shown again after its popups were built opens none of them, nor their backdrop.
    m_window.hide();
    m_window.show();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(popup->screenOverlaying()->isVisible());
}

TEST(CustomPopupAlone, WithoutMainWindowHasNoParentAndNoBackdrop)
{
    QWidget plain;
    TestPopup popup(&plain);
    EXPECT_EQ(popup.parentWidget(), nullptr);
    popup.setWindowType(Qt::ToolTip);
    EXPECT_EQ(popup.screenOverlaying(), nullptr);
    EXPECT_EQ(popup.windowType(), Qt::ToolTip);
    popup.setScreenOverlayingOpacity(0.5);
    EXPECT_EQ(popup.screenOverlayingOpacity(), 0);
}

struct TypeCase {
    Qt::WindowType type;
    bool backdrop;
    bool closesOnPress;
    QRect geometry; // of a 200x100 popup at (7, 9) in the 500x400 window
};

TEST_F(PopupWindow, WindowTypes)
{
    const QRect untouched(7, 9, 200, 100);
    /* clang-format off */
    const TypeCase cases[] = {
        {Qt::Widget,  false, false, untouched},
        {Qt::Dialog,  true,  false, QRect(150, 150, 200, 100)},
        {Qt::Popup,   true,  true,  QRect(150, 150, 200, 100)},
        {Qt::ToolTip, true,  true,  untouched},
        {Qt::Desktop, false, false, QRect(0, 0, 500, 400)},
        {Qt::Tool,    true,  false, untouched},
    };
    /* clang-format on */
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(c.type);
        auto popup = makePopup();
        popup->setWindowType(Qt::Drawer); // from some other type, so every case is a change
        popup->setWindowType(c.type);
        EXPECT_EQ(popup->windowType(), c.type);
        EXPECT_EQ(popup->property("windowType").toInt(), int(c.type));
        EXPECT_EQ(popup->geometry(), c.geometry);
        ASSERT_EQ(popup->screenOverlaying() != nullptr, c.backdrop);

        QSignalSpy closed(popup.get(), &CustomPopup::closed);
        popup->show();
        if (!c.backdrop) {
            continue;
        }
        ScreenOverlaying *backdrop = popup->screenOverlaying();
        EXPECT_TRUE(backdrop->isVisible());
        EXPECT_EQ(backdrop->geometry(), QRect(0, 0, 500, 400));
        // The popup stacks above its backdrop: a press on the popup reaches the popup.
        EXPECT_EQ(m_window.childAt(popup->geometry().center()), popup.get());
        QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(490, 390));
        EXPECT_EQ(popup->isVisible(), !c.closesOnPress);
        EXPECT_EQ(backdrop->isVisible(), !c.closesOnPress);
        EXPECT_EQ(closed.count(), c.closesOnPress ? 1 : 0);
    }
}

TEST_F(PopupWindow, TypeChangesKeepTheBackdropAndSwitchClosingOnPress)
{
    auto popup = makePopup();
    popup->setWindowType(Qt::Dialog);
    QPointer<ScreenOverlaying> backdrop = popup->screenOverlaying();
    ASSERT_TRUE(backdrop);
    popup->setWindowType(Qt::ToolTip);
    EXPECT_EQ(popup->screenOverlaying(), backdrop);
    popup->setWindowType(Qt::Dialog);
    EXPECT_EQ(popup->screenOverlaying(), backdrop);
    popup->show();
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(popup->isVisible()) << "a dialog stays open on a press outside";

    // The same type again is no change: the popup is not placed anew.
    popup->move(1, 1);
    popup->setWindowType(Qt::Dialog);
    EXPECT_EQ(popup->pos(), QPoint(1, 1));

    // Types without a backdrop delete it.
    popup->setWindowType(Qt::Desktop);
    EXPECT_FALSE(backdrop);
    EXPECT_EQ(popup->screenOverlaying(), nullptr);
}

TEST_F(PopupWindow, ResizingPlacesThePopupAgain)
{
    // A hidden widget learns of its new size only when shown, so these are shown.
    auto popup = makePopup();
    popup->setWindowType(Qt::Dialog);
    popup->show();
    popup->resize(100, 50);
    EXPECT_EQ(popup->pos(), QPoint(200, 175));

    auto full = makePopup();
    full->setWindowType(Qt::Desktop);
    full->show();
    full->resize(10, 10);
    EXPECT_EQ(full->geometry(), QRect(0, 0, 500, 400));
}

struct SetterCase {
    const char *name;
    Qt::WindowType type;
    bool opacity; // else blur radius
    double value;
    bool backdrop;
    Qt::WindowType typeAfter;
};

TEST_F(PopupWindow, OpacityAndBlurSettersWithoutBackdrop)
{
    /* clang-format off */
    const SetterCase cases[] = {
        {"opaque asks for nothing", Qt::Widget,  true,  1.0, false, Qt::Widget},
        {"dimmed widget",           Qt::Widget,  true,  0.5, true,  Qt::Dialog},
        {"dimmed desktop",          Qt::Desktop, true,  0.5, true,  Qt::Dialog},
        {"no blur",                 Qt::Widget,  false, 0.0, false, Qt::Widget},
        {"blurred widget",          Qt::Widget,  false, 4.0, true,  Qt::Dialog},
        {"blurred desktop refused", Qt::Desktop, false, 4.0, false, Qt::Desktop},
    };
    /* clang-format on */
    for (const SetterCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto popup = makePopup();
        popup->setWindowType(c.type);
        const QRect before = popup->geometry();
        EXPECT_EQ(popup->screenOverlayingOpacity(), 0);
        EXPECT_EQ(popup->screenOverlayingBlurRadius(), 0);
        if (c.opacity) {
            popup->setScreenOverlayingOpacity(c.value);
        } else {
            popup->setScreenOverlayingBlurRadius(c.value);
        }
        ASSERT_EQ(popup->screenOverlaying() != nullptr, c.backdrop);
        EXPECT_EQ(popup->windowType(), c.typeAfter);
        // The type is stored, not applied: the popup does not move.
        EXPECT_EQ(popup->geometry(), before);
        if (c.backdrop) {
            const double read =
                c.opacity ? popup->screenOverlayingOpacity() : popup->screenOverlayingBlurRadius();
            EXPECT_DOUBLE_EQ(read, c.value);
        }
    }
}

TEST(ScreenOverlayingAlone, OpacityEffect)
{
    ScreenOverlaying backdrop;
    EXPECT_EQ(backdrop.objectName(), "ScreenOverlaying");
    EXPECT_EQ(backdrop.opacity(), 0);
    backdrop.setGraphicsEffect(nullptr);
    EXPECT_EQ(backdrop.opacity(), 1.0);
    backdrop.setOpacity(1.0);
    EXPECT_EQ(backdrop.graphicsEffect(), nullptr) << "an opaque backdrop needs no effect";
    backdrop.setOpacity(0.25);
    EXPECT_DOUBLE_EQ(backdrop.opacity(), 0.25);
}

TEST_F(PopupWindow, EveryShowAndHideIsAnnounced)
{
    auto popup = makePopup();
    QSignalSpy opened(popup.get(), &CustomPopup::opened);
    QSignalSpy closed(popup.get(), &CustomPopup::closed);
    popup->hide();
    popup->hide();
    EXPECT_EQ(closed.count(), 2);
    popup->show();
    popup->show();
    EXPECT_EQ(opened.count(), 2);
    popup->setHidden(true);
    EXPECT_EQ(closed.count(), 3);
}

QGraphicsBlurEffect *blurOf(QWidget *widget)
{
    return qobject_cast<QGraphicsBlurEffect *>(widget->graphicsEffect());
}

TEST_F(PopupWindow, BlurLivesWhileTheBackdropIsShown)
{
    auto popup = makePopup();
    popup->setScreenOverlayingBlurRadius(4);
    EXPECT_EQ(m_central->graphicsEffect(), nullptr);
    popup->show();
    ASSERT_NE(blurOf(m_central), nullptr);
    EXPECT_EQ(blurOf(m_central)->blurRadius(), 4);
    popup->setScreenOverlayingBlurRadius(2.5);
    EXPECT_EQ(blurOf(m_central)->blurRadius(), 2.5);
    popup->hide();
    EXPECT_EQ(m_central->graphicsEffect(), nullptr);
    popup->show();
    EXPECT_NE(blurOf(m_central), nullptr);
    popup.reset();
    EXPECT_EQ(m_central->graphicsEffect(), nullptr) << "a deleted popup leaves no blur behind";
}

// The central widget holds one effect: a second blur, or any other effect set there, deletes
// the first backdrop's blur. Closing that backdrop afterwards must not delete it once more
// (AddressSanitizer reports the double free otherwise).
TEST_F(PopupWindow, BlurReplacedBehindTheBackdropIsNotDeletedTwice)
{
    auto first = makePopup();
    auto second = makePopup();
    first->setScreenOverlayingBlurRadius(3);
    second->setScreenOverlayingBlurRadius(5);
    first->show();
    second->show();
    EXPECT_EQ(blurOf(m_central)->blurRadius(), 5);
    first->hide();
    EXPECT_EQ(blurOf(m_central)->blurRadius(), 5) << "the second popup's blur stays";
    second->hide();
    EXPECT_EQ(m_central->graphicsEffect(), nullptr);

    first->show();
    auto *other = new QGraphicsBlurEffect;
    m_central->setGraphicsEffect(other);
    first->hide();
    EXPECT_EQ(m_central->graphicsEffect(), other);
}

TEST_F(PopupWindow, ReparentingKeepsTheBackdropOnTheWindow)
{
    auto popup = makePopup();
    auto *stage = new QWidget(m_central);
    stage->setGeometry(10, 20, 300, 200);
    popup->setWindowType(Qt::Dialog);
    popup->setParent(stage);
    EXPECT_EQ(popup->parentWidget(), stage);
    EXPECT_EQ(popup->screenOverlaying()->parentWidget(), &m_window);
    EXPECT_EQ(popup->pos(), QPoint(50, 50)) << "centred in the new parent";
}

} // namespace
