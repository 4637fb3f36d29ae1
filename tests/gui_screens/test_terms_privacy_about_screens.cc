// The read-only pages: the legal texts in their scroll areas (the end reachable, never a
// horizontal scroll), the about page's version line, and the question item that opens and
// closes its answer.
#include "app_style_sheet_handler.h"
#include "faq_screen.h"
#include "faq_widget.h"
#include "privacy_policy_screen.h"
#include "screen_initializers.h"
#include "screenshot.h"
#include "terms_of_use_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

namespace {

// Builds each page on its own, without the program's main window, and checks it through child
// widgets found by object name. child() is the shared lookup: it records a failure naming the
// missing widget, but EXPECT_NE does not stop the test, so the null pointer is still returned.
// expectScrollsToItsEnd takes the page type as a template parameter, so the terms and the policy
// go through the same measurements. The initialiser test works on the ScreenInitializers registry,
// which outlives a single test and therefore has to be cleared at its end.
template <class T> T *child(QWidget *a_parent, const char *a_name)
{
    T *found = a_parent->findChild<T *>(QString::fromLatin1(a_name));
    EXPECT_NE(found, nullptr) << a_name;
    return found;
}

// At every width the text wraps inside the view, and scrolling to the end brings its last line
// into view.
template <class Screen> void expectScrollsToItsEnd(const char *a_area, const char *a_label)
{
    for (int width : {260, 400, 900}) {
        // A new screen for each width, so no layout or scroll position carries over from the
        // previous one.
        Screen screen;
        screen.resize(width, 300);
        screen.show();
        // Lets the pending layout run first; sizes and scroll ranges read before it could be out
        // of date.
        QApplication::processEvents();
        auto *area = child<QScrollArea>(&screen, a_area);
        auto *label = child<QLabel>(&screen, a_label);
        EXPECT_TRUE(label->wordWrap());
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << width;
        EXPECT_LE(label->width(), area->viewport()->width()) << width;
        QScrollBar *bar = area->verticalScrollBar();
        // With a maximum of 0 the end would be in view without scrolling, and the checks below
        // would prove nothing. A failure here leaves this helper only; the calling test goes on.
        ASSERT_GT(bar->maximum(), 0) << "the text is longer than the page at width " << width;
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        // The label's bottom edge in the view's coordinates. In a view 280 pixels high, 270
        // passes, 300 would leave the last line below the edge, and 0 or less would mean the text
        // had scrolled out at the top.
        const int bottom = label->mapTo(area->viewport(), QPoint(0, label->height())).y();
        EXPECT_LE(bottom, area->viewport()->height()) << width;
        EXPECT_GT(bottom, 0) << width;
    }
}

TEST(TermsOfUseScreen, ScrollsToItsLastParagraph)
{
    expectScrollsToItsEnd<TermsOfUseScreen>("scrTerms", "lblTerms");
    TermsOfUseScreen screen;
    auto *label = child<QLabel>(&screen, "lblTerms");
    EXPECT_TRUE(Qt::mightBeRichText(label->text()));
    EXPECT_TRUE(label->text().contains("End of the sample terms of use."));
    EXPECT_EQ(screen.screenName(), "TermsOfUse");
}

TEST(PrivacyPolicyScreen, ScrollsToItsEnd)
{
    expectScrollsToItsEnd<PrivacyPolicyScreen>("scrPolicy", "label");
    PrivacyPolicyScreen screen;
    // Unlike the terms, the policy is plain text without tags.
    EXPECT_FALSE(Qt::mightBeRichText(child<QLabel>(&screen, "label")->text()));
    EXPECT_EQ(screen.screenName(), "PrivacyPolicy");
}

TEST(FAQScreen, ShowsWhatTheProgramIsAndItsVersion)
{
    FAQScreen screen;
    EXPECT_EQ(child<QLabel>(&screen, "lblAboutText")->text(),
              "The quantum-resistant\n next-generation VPN");
    // The version, one blank, and the ISO build date.
    const QRegularExpression line("^\\S+ \\d{4}-\\d{2}-\\d{2}$");
    const QString version = child<QLabel>(&screen, "lblVersion")->text();
    EXPECT_TRUE(line.match(version).hasMatch()) << version.toStdString();
    EXPECT_EQ(screen.screenName(), "FAQ");
}

TEST(FAQScreen, ConstructorRunsNoInitialiser)
{
    int runs = 0;
    // A static local can be used in a lambda without being captured, so both initialisers reach
    // the count through this pointer. It is set in a separate statement because a static is
    // initialised only once, while runs is new each time the test body runs.
    static int *counter = nullptr;
    counter = &runs;
    ScreenInitializers::add<FAQScreen>(FAQScreen::SCREEN_NAME, [](FAQScreen *) { ++*counter; });
    ScreenInitializers::add<TermsOfUseScreen>(TermsOfUseScreen::SCREEN_NAME,
                                              [](TermsOfUseScreen *) { ++*counter; });
    {
        FAQScreen about;
    }
    EXPECT_EQ(runs, 0);
    {
        TermsOfUseScreen terms;
    }
    // The terms screen does run its initialiser, which shows that registration works and that the
    // 0 above is down to FAQScreen.
    EXPECT_EQ(runs, 1);
    // The registered lambdas write through a pointer to runs, which ends with this test. Left in
    // place, they would run again when a later test builds a TermsOfUseScreen.
    ScreenInitializers::clear();
}

TEST(FAQWidget, PressesOpenAndCloseTheAnswer)
{
    QWidget parent;
    auto *item = new FAQWidget({"Why is it slow?", "Choose a node nearer to you."}, &parent);
    parent.show();
    EXPECT_EQ(item->objectName(), "wgtFAQWidget");
    auto *answer = child<QLabel>(item, "lblText");
    auto *icon = child<QLabel>(item, "lblIcon");
    auto *line = child<QLabel>(item, "lblBottomLine");
    EXPECT_TRUE(child<QLabel>(item, "lblHeaderText")->text().contains("Why is it slow?"));
    EXPECT_TRUE(answer->text().contains("Choose a node nearer to you."));
    // isVisibleTo asks whether the answer would show if the item did, so the result does not
    // depend on the state of the window.
    EXPECT_FALSE(answer->isVisibleTo(item));
    // Until the first press the property has not been set at all, which is different from being
    // false.
    EXPECT_FALSE(icon->property("active").isValid());

    // Each row: the look after one more press.
    for (bool open : {true, false, true, false}) {
        QTest::mouseClick(item, Qt::LeftButton);
        EXPECT_EQ(answer->isVisibleTo(item), open);
        EXPECT_EQ(icon->property("active").toBool(), open);
        EXPECT_EQ(line->property("active").toBool(), open);
    }
    // The last of the four presses closed the answer, so the property is now false but still set.
    EXPECT_TRUE(icon->property("active").isValid());
}

// The pages as a user sees them, for a look at build/test/screenshots.
TEST(TermsPrivacyAboutScreenshot, Pages)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    {
        TermsOfUseScreen terms;
        terms.resize(500, 400);
        EXPECT_FALSE(xoq_test::saveScreenshot(&terms, "terms_of_use").isNull());
        auto *bar = child<QScrollArea>(&terms, "scrTerms")->verticalScrollBar();
        bar->setValue(bar->maximum());
        EXPECT_FALSE(xoq_test::saveScreenshot(&terms, "terms_of_use_end").isNull());
    }
    {
        PrivacyPolicyScreen privacy;
        privacy.resize(500, 400);
        EXPECT_FALSE(xoq_test::saveScreenshot(&privacy, "privacy_policy").isNull());
    }
    {
        FAQScreen about;
        about.resize(500, 400);
        EXPECT_FALSE(xoq_test::saveScreenshot(&about, "about").isNull());
    }
    {
        QWidget parent;
        auto *list = new QVBoxLayout(&parent);
        // Made without a parent; addWidget hands the item to the layout's widget, which then
        // deletes it.
        list->addWidget(new FAQWidget({"Why is it slow?", "Choose a node nearer to you."}));
        auto *open = new FAQWidget({"Is my password stored?", "Only encrypted, on this computer."});
        list->addWidget(open);
        // The stretch takes the spare height, so the items keep together at the top.
        list->addStretch();
        parent.resize(400, 200);
        parent.show();
        // Only the second item is opened, so one picture shows both looks.
        QTest::mouseClick(open, Qt::LeftButton);
        EXPECT_FALSE(xoq_test::saveScreenshot(&parent, "faq_widgets").isNull());
    }
    qApp->setStyleSheet(QString());
}

} // namespace
