// Combo boxes that open an in-window list popup: where the popup opens, the order in which a
// choice is reported, the button's caption rules, the screen popup's held closing, and that a
// popup goes with its combo box.
#include "combo_box.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include "combo_box_list_view.h"
#include "combo_box_popup.h"
#include "custom_button_delegate.h"
#include "custom_placement_button.h"
#include "screen_overlaying.h"

namespace {

// Opens, chooses from and closes the list popup of a combo box inside a real main window. SetUp()
// builds a 400 x 360 window with one box of three entries and waits until it is exposed, since
// clicks and positions need a shown window. The button or showPopup() opens the popup with a
// backdrop behind it; a click on a row closes it and reports the choice, a click on the backdrop
// only closes it. The tests outside the fixture cover captions, held closing, lifetime, separator
// height and a page that lacks its list.
class ComboWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        auto *central = new QWidget;
        m_window.setCentralWidget(central);
        auto *layout = new QVBoxLayout(central);
        // The margins keep the box away from the window's corner, so a popup placed in the box's
        // own coordinates would be seen as wrong.
        layout->setContentsMargins(40, 30, 40, 30);
        m_combo = new ComboBox(central);
        m_combo->setObjectName("cbbServer");
        m_combo->addItems({"Auto", "DE.Frankfurt", "NL.Amsterdam"});
        // The popup's expected place below the box counts on this height.
        m_combo->setFixedHeight(36);
        layout->addWidget(m_combo);
        layout->addStretch();
        m_window.resize(400, 360);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Finds the widget that draws row r through the list's index widget. The result is null if the
    // row has no such widget or it is of another type, so open the popup and let events run first.
    CustomButtonDelegate *row(int r) const
    {
        WidgetDelegateListView *list = m_combo->popup()->listView();
        return qobject_cast<CustomButtonDelegate *>(list->indexWidget(list->model()->index(r, 0)));
    }

    QMainWindow m_window;
    ComboBox *m_combo = nullptr;
};

TEST_F(ComboWindow, PopupFormAndNames)
{
    ComboBoxPopup *popup = m_combo->popup();
    ASSERT_NE(popup, nullptr);
    // The parent is the main window and not the box, so popup positions are in window coordinates.
    EXPECT_EQ(popup->parentWidget(), &m_window);
    EXPECT_EQ(popup->windowType(), Qt::ToolTip);
    EXPECT_NE(popup->screenOverlaying(), nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(m_combo->button()->objectName(), "cbbServer_control");
    ASSERT_NE(popup->findChild<QLabel *>("lblCaption"), nullptr);
    ASSERT_NE(popup->findChild<ComboBoxListView *>("lvwList"), nullptr);
    EXPECT_EQ(popup->variantForSize(0)->objectName(), "ComboBoxPopup");
    // Both share one model, so entries added to the box need no copying to the list.
    EXPECT_EQ(popup->listView()->model(), m_combo->model());
    EXPECT_EQ(m_combo->button()->text(), "Auto");

    // An empty name is refused: the box and its button keep the names they had.
    m_combo->setObjectName(QString());
    EXPECT_EQ(m_combo->objectName(), "cbbServer");
    EXPECT_EQ(m_combo->button()->objectName(), "cbbServer_control");
}

TEST_F(ComboWindow, OpensBelowOrOverTheBox)
{
    const QPoint boxTopLeft = m_combo->mapTo(&m_window, QPoint(0, 0));
    m_combo->button()->click();
    ComboBoxPopup *popup = m_combo->popup();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->screenOverlaying()->isVisible());
    // The popup starts at the box's lower edge: a box at (40, 30) and 36 high gives (40, 66).
    EXPECT_EQ(popup->pos(), boxTopLeft + QPoint(0, 36));
    popup->hide();
    m_combo->setPopupOverBox(1);
    m_combo->showPopup();
    EXPECT_EQ(popup->pos(), boxTopLeft);

    // Popups of other types are shown where they are.
    for (Qt::WindowType type : {Qt::Dialog, Qt::Desktop}) {
        popup->hide();
        popup->setWindowType(type);
        // Read after the type is set, so that only a move made by showPopup() could change it.
        const QPoint placed = popup->pos();
        m_combo->showPopup();
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->pos(), placed);
    }
}

TEST_F(ComboWindow, ChoiceIsReportedInOrder)
{
    QStringList order;
    ComboBoxPopup *popup = m_combo->popup();
    QObject::connect(popup, &CustomPopup::closed, [&] { order << "closed"; });
    // In Qt 5 activated and currentIndexChanged each have an int and a text form, so the overload
    // must be named.
    QObject::connect(m_combo, qOverload<int>(&QComboBox::activated),
                     [&](int i) { order << QString("activated %1").arg(i); });
    QObject::connect(m_combo, qOverload<int>(&QComboBox::currentIndexChanged),
                     [&](int i) { order << QString("current %1").arg(i); });
    // The text form is the one screens of this program listen to, deprecated or not.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QObject::connect(m_combo, qOverload<const QString &>(&QComboBox::activated),
                     [&](const QString &t) { order << "text " + t; });
    QT_WARNING_POP

    m_combo->button()->click();
    ASSERT_TRUE(popup->isVisible());
    // Lets the newly shown list lay out its rows, so that the click below lands on a button with
    // its final geometry.
    QCoreApplication::processEvents();
    CustomPlacementButton *choice = row(2)->button();
    ASSERT_TRUE(choice->isVisible());
    QTest::mouseClick(choice, Qt::LeftButton);
    // The popup is closed before the choice is reported. The int form of activated comes before
    // currentIndexChanged and the text form after it, so a listener to the int form should use its
    // argument and not rely on the current index.
    EXPECT_EQ(order, QStringList({"closed", "activated 2", "current 2", "text NL.Amsterdam"}));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(m_combo->currentIndex(), 2);
    EXPECT_EQ(m_combo->button()->text(), "NL.Amsterdam");
    EXPECT_EQ(popup->listView()->currentIndex().row(), 2);
    // Besides the list's current row, the row's widget carries the choice as a property of its
    // own.
    EXPECT_TRUE(row(2)->property("selected").toBool());
}

TEST_F(ComboWindow, PressOutsideClosesWithoutChoice)
{
    QSignalSpy chosen(m_combo, qOverload<int>(&QComboBox::activated));
    m_combo->showPopup();
    // The click goes straight to the backdrop, 10 pixels in from the window's lower right corner,
    // and so cannot reach a row.
    QTest::mouseClick(m_combo->popup()->screenOverlaying(), Qt::LeftButton, {}, QPoint(390, 350));
    EXPECT_FALSE(m_combo->popup()->isVisible());
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(m_combo->currentIndex(), 0);
}

TEST_F(ComboWindow, CaptionVisibility)
{
    ComboBoxPopup *popup = m_combo->popup();
    auto *label = popup->findChild<QLabel *>("lblCaption");
    m_combo->setCaption("Choose server");
    EXPECT_EQ(label->text(), "Choose server");
    // The popup is not open here, so visibility is asked relative to it; isVisible() would be
    // false in any case.
    EXPECT_TRUE(label->isVisibleTo(popup));
    popup->setCaptionVisible(false);
    EXPECT_FALSE(label->isVisibleTo(popup));
    popup->setCaptionVisible(true);
    EXPECT_TRUE(label->isVisibleTo(popup));
}

// One setting of the button's text: beforeItems is expected while the box is empty, afterChoice
// once the second of two entries is current.
struct CaptionCase {
    const char *name;
    int showCaption;
    const char *caption;
    const char *beforeItems;
    const char *afterChoice;
};

TEST(ButtonCaption, Rules)
{
    /* clang-format off */
    const CaptionCase cases[] = {
        {"caption kept",          1, "Language", "Language", "Language"},
        {"choice shown",          0, "Language", "Language", "Deutsch"},
        {"no caption to keep",    1, "",         "",         "Deutsch"},
    };
    /* clang-format on */
    for (const CaptionCase &c : cases) {
        SCOPED_TRACE(c.name);
        ComboBox combo;
        combo.setShowCaption(c.showCaption);
        combo.setCaption(c.caption);
        // An empty box has no choice to show, so the caption stands on the button whatever
        // showCaption says.
        EXPECT_EQ(combo.button()->text(), c.beforeItems);
        combo.addItems({"English", "Deutsch"});
        combo.setCurrentIndex(1);
        // The caption outlasts a choice only when showCaption is 1 and the caption is not empty;
        // with 1 and an empty caption the button still reads "Deutsch".
        EXPECT_EQ(combo.button()->text(), c.afterChoice);
    }
}

TEST(ButtonCaption, SameCaptionTwiceRefreshesNothing)
{
    ComboBox combo;
    combo.setCaption("Language");
    // Serves as a marker: a second refresh would write "Language" over it.
    combo.button()->setText("typed");
    combo.setCaption("Language");
    EXPECT_EQ(combo.button()->text(), "typed");
}

TEST(ScreenPopup, HidingWaitsUntilAllowed)
{
    QMainWindow window;
    // Declared after the window, so it is destroyed first and the window does not delete a stack
    // object as its child.
    ScreenComboBox combo(&window);
    ScreenComboBoxPopup *popup = combo.popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(popup->findChild<QLabel *>("lblCaption")->isVisibleTo(popup));
    window.show();
    QSignalSpy started(popup, &ScreenComboBoxPopup::closingStarted);
    QSignalSpy closed(popup, &CustomPopup::closed);
    combo.showPopup();
    popup->hide();
    // hide() only announces that closing has begun; the popup stays up until
    // allowClosingAndHide(). close() below takes the same path, which makes the count 2.
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(popup->isVisible());
    popup->close();
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(closed.count(), 0);
    popup->allowClosingAndHide();
    EXPECT_FALSE(popup->isVisible());
    // closed is sent when the popup really goes, not when closing is asked for.
    EXPECT_EQ(closed.count(), 1);
    // Allowed once, held again by the next show.
    combo.showPopup();
    popup->hide();
    EXPECT_TRUE(popup->isVisible());
}

// A rebuilt screen takes its combo box with it; the popup and its backdrop, children of the
// main window, must follow instead of piling up on every rebuild.
TEST(ComboBoxLifetime, PopupAndBackdropGoWithTheBox)
{
    QMainWindow window;
    auto *combo = new ComboBox(&window);
    // QPointer turns null when its object is destroyed, which makes the deletions visible below.
    QPointer<ComboBoxPopup> popup = combo->popup();
    QPointer<ScreenOverlaying> backdrop = popup->screenOverlaying();
    ASSERT_TRUE(popup && backdrop);
    delete combo;
    // Runs pending deleteLater() calls now; no event loop is running here that would do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup);
    EXPECT_FALSE(backdrop);
}

TEST(ComboBoxDelegateRows, SeparatorIsOnePixelHigh)
{
    QComboBox combo;
    QStandardItemModel model;
    model.appendRow(new QStandardItem("Auto"));
    auto *separator = new QStandardItem;
    // Qt's own combo box marks a separator row by this text in this role.
    separator->setData(QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
    model.appendRow(separator);
    ComboBoxDelegate delegate(nullptr, &combo);
    QStyleOptionViewItem option;
    EXPECT_EQ(delegate.sizeHint(option, model.index(1, 0)), QSize(0, 1));
    EXPECT_GT(delegate.sizeHint(option, model.index(0, 0)).height(), 1);
}

// Names a list that its page does not contain; build() adds an empty page and runs the setup that
// looks for the list.
class NoListPopup : public CustomComboBoxPopup {
  public:
    using CustomComboBoxPopup::CustomComboBoxPopup;
    QString listViewName() const override { return "lvwList"; }
    void build() { setupVariantPage(addVariantPage(0)); }
};

TEST(ComboBoxPopupDeathTest, PageWithoutListIsFatal)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The popup is built in a child process, so the fatal error ends that and not the test run.
    // The text is matched as a regular expression against the child's error output.
    EXPECT_DEATH(
        {
            NoListPopup popup;
            popup.build();
        },
        "Can't find \"lvwList\" object in");
}

} // namespace
