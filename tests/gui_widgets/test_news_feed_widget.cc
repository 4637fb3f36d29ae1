// The news banner: which links it opens, its close label, where it stands, its focus stops and
// ring, the room it keeps below the window's contents, and the ticker that
// runs a text too wide for it.
#include "news_feed_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFocusFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>

#include "../support/active_window.h"
#include "../support/screenshot.h"
#include "app_style_sheet_handler.h"
#include "clickable_label.h"
#include "clickable_running_label.h"
#include "focus_ring.h"

namespace {

// Stands in for the desktop's handlers: records every link handed on, for any scheme.
class UrlCatcher : public QObject {
    Q_OBJECT

  public:
    static constexpr const char *kSchemes[] = {"https",      "http", "file",   "smb",
                                               "javascript", "ftp",  "mailto", "yaltovpn"};

    UrlCatcher()
    {
        for (const char *scheme : kSchemes) {
            QDesktopServices::setUrlHandler(scheme, this, "open");
        }
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : kSchemes) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    QList<QUrl> m_opened;

  public slots:
    void open(const QUrl &url) { m_opened.append(url); }
};

void press(QWidget *widget)
{
    QTest::mousePress(widget, Qt::LeftButton);
}

TEST(NewsFeedWidget, OpensOnlyWebLinks)
{
    const struct {
        const char *url;
        bool opened;
    } cases[] = {
        {"https://news.example.org/item?id=7", true},
        {"http://news.example.org/", true},
        {"HTTPS://news.example.org/", true}, // schemes are case-insensitive
        {"", false},
        {"file:///etc/passwd", false},
        {"file://localhost/home/user/.ssh/id_rsa", false},
        {"smb://server/share", false},
        {"javascript:alert(1)", false},
        {"ftp://files.example.org/x", false},
        {"mailto:someone@example.org", false},
        {"yaltovpn://connect", false},
        {"https://", false},              // no host
        {"https:///etc/passwd", false},   // no host
        {"news.example.org/item", false}, // relative
        {"https://exa mple.org/", false}, // invalid in strict parsing
        {"https://news.example.org/%zz", false},
    };
    UrlCatcher catcher;
    NewsFeedWidget banner("News", QString(), 16000);
    auto *text = banner.findChild<ClickableRunningLabel *>("lblTextNews");
    ASSERT_NE(text, nullptr);
    for (const auto &c : cases) {
        catcher.m_opened.clear();
        banner.url = c.url;
        press(text);
        ASSERT_EQ(catcher.m_opened.size(), c.opened ? 1 : 0) << c.url;
        if (c.opened) {
            EXPECT_EQ(catcher.m_opened.first(), QUrl(c.url)) << c.url;
        }
    }
}

TEST(NewsFeedWidget, CloseLabelHidesAndTells)
{
    QWidget window;
    window.resize(400, 300);
    auto *banner = new NewsFeedWidget("News", "https://example.org/", 16000, &window);
    window.show();
    QSignalSpy closed(banner, &NewsFeedWidget::newsClosed);
    auto *close = banner->findChild<ClickableLabel *>("lblCloseNews");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(banner->isVisible());
    press(close);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST(NewsFeedWidget, StandsAtTheBottomAndMakesItsSpacersOnce)
{
    QWidget window;
    window.resize(400, 300);
    auto *banner = new NewsFeedWidget("Short", QString(), 16000, &window);
    banner->setMinimumHeight(30);
    window.show();
    banner->resize(400, 50);
    QApplication::processEvents();
    EXPECT_EQ(banner->geometry(), QRect(0, 270, 400, 30));
    QLayout *row = banner->layout();
    ASSERT_EQ(row->count(), 4);
    EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(row->itemAt(1)->widget()->objectName(), "lblTextNews");
    EXPECT_NE(row->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(row->itemAt(3)->widget()->objectName(), "lblCloseNews");
    EXPECT_EQ(row->itemAt(0)->sizeHint(), row->itemAt(2)->sizeHint());

    banner->resize(300, 40);
    QApplication::processEvents();
    EXPECT_EQ(row->count(), 4) << "later resizes only move the banner";
    EXPECT_EQ(banner->geometry(), QRect(0, 270, 300, 30));

    // Without a parent nothing is moved.
    NewsFeedWidget alone("x", QString(), 16000);
    alone.resize(100, 40);
    alone.show();
    QApplication::processEvents();
    EXPECT_EQ(alone.layout()->count(), 2);
}

TEST(ClickableRunningLabel, DurationFallsBackToOneSecond)
{
    const struct {
        int set;
        int duration;
    } cases[] = {{0, 1000}, {-5, 1000}, {1, 1}, {16000, 16000}};
    ClickableRunningLabel label("x");
    for (const auto &c : cases) {
        label.setDuration(c.set);
        EXPECT_EQ(label.duration(), c.duration) << c.set;
    }
}

QList<QLabel *> copiesOf(ClickableRunningLabel &label)
{
    return label.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

class Ticker : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_label.setDuration(4000);
        m_label.setFixedWidth(120);
        m_label.show();
        QApplication::processEvents();
    }

    const QString m_wide = "A news text far too long to stand in one hundred and twenty pixels";
    ClickableRunningLabel m_label;
};

TEST_F(Ticker, NarrowTextStandsStill)
{
    m_label.setText("Hi");
    EXPECT_FALSE(m_label.isRunning());
    EXPECT_EQ(m_label.text(), "Hi");
    EXPECT_TRUE(copiesOf(m_label).isEmpty());
    EXPECT_TRUE(m_label.alignment() & Qt::AlignHCenter);
}

TEST_F(Ticker, WideTextRunsInTwoCopies)
{
    m_label.setText(m_wide);
    ASSERT_TRUE(m_label.isRunning());
    EXPECT_TRUE(m_label.text().isEmpty());
    EXPECT_EQ(m_label.fullText(), m_wide);
    const QList<QLabel *> copies = copiesOf(m_label);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0]->text(), m_wide);
    EXPECT_EQ(copies[1]->text(), m_wide);
    const int step = m_label.textWidth() + 50;
    EXPECT_GT(m_label.textWidth(), 120);

    const QList<QPropertyAnimation *> animations = m_label.findChildren<QPropertyAnimation *>();
    ASSERT_EQ(animations.size(), 2);
    for (QPropertyAnimation *animation : animations) {
        EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
        EXPECT_EQ(animation->loopCount(), -1);
        EXPECT_EQ(animation->duration(), 4000);
        EXPECT_EQ(animation->propertyName(), "geometry");
        const QRect from = animation->startValue().toRect();
        const QRect to = animation->endValue().toRect();
        // Each copy moves one step to the left, the second into the first one's place.
        EXPECT_EQ(from.x() - to.x(), step);
        EXPECT_EQ(from.width(), step);
    }
    // The label asks for the room of the whole text while its own text is empty.
    EXPECT_GE(m_label.sizeHint().width(), m_label.textWidth());
}

TEST_F(Ticker, HidingStopsAndShowingRunsAgain)
{
    m_label.setText(m_wide);
    ASSERT_TRUE(m_label.isRunning());
    m_label.hide();
    EXPECT_FALSE(m_label.isRunning());
    EXPECT_EQ(m_label.text(), m_wide) << "the label's own text is back";
    EXPECT_TRUE(copiesOf(m_label).isEmpty());
    EXPECT_TRUE(m_label.findChildren<QPropertyAnimation *>().isEmpty());
    EXPECT_EQ(m_label.layout(), nullptr);
    m_label.show();
    EXPECT_TRUE(m_label.isRunning());
    m_label.close();
    EXPECT_FALSE(m_label.isRunning());
}

TEST_F(Ticker, NewTextReplacesTheRunningOne)
{
    m_label.setText(m_wide);
    const QString newer = "Newer news, which is again far too long to stand in this label";
    m_label.setText(newer);
    ASSERT_TRUE(m_label.isRunning());
    for (QLabel *copy : copiesOf(m_label)) {
        EXPECT_EQ(copy->text(), newer);
    }
    EXPECT_TRUE(m_label.text().isEmpty());
    m_label.setText("Hi");
    EXPECT_FALSE(m_label.isRunning());
    EXPECT_EQ(m_label.text(), "Hi");
}

// The copies sit in a layout, which sets them side by side, each cut to half the label, whenever
// it runs; they must stay one step apart on the animations' path, or the banner shows two cut
// texts glued together until the next frame.
TEST_F(Ticker, CopiesKeepTheirPathThroughALayoutRun)
{
    const auto onPath = [this](const char *when) {
        ASSERT_TRUE(m_label.isRunning()) << when;
        const QList<QLabel *> copies = copiesOf(m_label);
        ASSERT_EQ(copies.size(), 2) << when;
        for (auto *animation : m_label.findChildren<QPropertyAnimation *>()) {
            const auto *copy = qobject_cast<QLabel *>(animation->targetObject());
            EXPECT_EQ(copy->geometry(), animation->currentValue().toRect()) << when;
        }
        EXPECT_EQ(copies[1]->x() - copies[0]->x(), m_label.textWidth() + 50) << when;
    };
    m_label.setText(m_wide);
    QApplication::processEvents();
    onPath("after the start");
    m_label.setFixedWidth(110); // still too narrow for the text
    QApplication::processEvents();
    onPath("after a new width");
    m_label.layout()->invalidate();
    QApplication::processEvents();
    onPath("after the layout ran again");

    // Given its text while hidden, the label starts running when it is shown again.
    m_label.hide();
    m_label.setText(m_wide + " and more");
    m_label.show();
    QApplication::processEvents();
    onPath("after a show");
}

// At every frame, wherever the first copy stands (the label's edge crossed or not), the second
// follows one step behind: a gap that changes by a pixel makes the banner shake.
TEST_F(Ticker, CopiesStayOneStepApartAtEveryFrame)
{
    m_label.setText(m_wide);
    ASSERT_TRUE(m_label.isRunning());
    const QList<QPropertyAnimation *> animations = m_label.findChildren<QPropertyAnimation *>();
    ASSERT_EQ(animations.size(), 2);
    const int step = m_label.textWidth() + 50;
    for (int ms = 0; ms < m_label.duration(); ms += 7) {
        for (QPropertyAnimation *animation : animations) {
            animation->setCurrentTime(ms);
        }
        const QList<QLabel *> copies = copiesOf(m_label);
        ASSERT_EQ(copies.size(), 2);
        ASSERT_EQ(copies[1]->x() - copies[0]->x(), step) << "at " << ms << " ms";
    }
}

TEST(ClickableRunningLabel, TextFromTheNetworkStaysPlain)
{
    ClickableRunningLabel label("<img src=\"file:///etc/hostname\"> news");
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    NewsFeedWidget banner(QString(), QString(), 16000);
    banner.setText("<b>bold</b>");
    EXPECT_EQ(banner.text(), "<b>bold</b>");
    EXPECT_EQ(banner.findChild<ClickableRunningLabel *>("lblTextNews")->textFormat(),
              Qt::PlainText);
}

// Records presses that get past the label.
class PressWatcher : public QWidget {
  public:
    int m_presses = 0;

  protected:
    void mousePressEvent(QMouseEvent *) override { ++m_presses; }
};

TEST(ClickableLabel, PressClicksOnceAndGoesNoFurther)
{
    PressWatcher parent;
    auto *label = new ClickableLabel(&parent);
    label->setText("Sign in");
    label->resize(80, 20);
    parent.show();
    QSignalSpy clicked(label, &ClickableLabel::clicked);
    press(label);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(parent.m_presses, 0);
}

// A window of a few buttons over its central area, with the banner along the bottom.
class BannerWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
        auto *central = new QWidget;
        auto *column = new QVBoxLayout(central);
        for (const char *name : {"first", "last"}) {
            auto *button = new QPushButton(name, central);
            button->setObjectName(name);
            column->addWidget(button);
        }
        m_window.setCentralWidget(central);
        m_window.resize(480, 300);
        m_ring = new FocusRing(&m_window);
        m_banner = new NewsFeedWidget("News", QString(), 16000, &m_window);
        m_banner->hide();
    }
    void TearDown() override { qApp->setStyleSheet(QString()); }
    void showNews(const QString &a_url)
    {
        m_banner->hide();
        m_banner->url = a_url;
        m_banner->setText("News");
        m_banner->resize(m_window.width(), m_banner->height());
        m_banner->show();
        QApplication::processEvents();
    }
    // The names Tab visits in one round from where the focus is.
    QSet<QString> tabRound()
    {
        QSet<QString> seen;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.insert(QApplication::focusWidget()->objectName());
        }
        return seen;
    }

    QMainWindow m_window;
    FocusRing *m_ring = nullptr;        // the window's
    NewsFeedWidget *m_banner = nullptr; // the window's
};

// The text is a stop for Tab only when pressing it opens something; the close label always is.
TEST_F(BannerWindow, TabStopsAtTheTextOnlyWhenItHasALink)
{
    struct Case {
        const char *url;
        bool textIsAStop;
    };
    const Case cases[] = {
        {"", false},
        {"file:///etc/passwd", false},
        {"https://example.org/news", true},
        {"", false},
    };
    ASSERT_TRUE(xoq_test::showActive(&m_window));
    for (const Case &c : cases) {
        showNews(c.url);
        m_window.findChild<QWidget *>("first")->setFocus();
        const QSet<QString> round = tabRound();
        EXPECT_TRUE(round.contains("lblCloseNews")) << c.url;
        EXPECT_EQ(round.contains("lblTextNews"), c.textIsAStop) << c.url;
    }
}

// Reached by Tab, a stop of the dark banner is ringed in a colour that stands out against it.
TEST_F(BannerWindow, RingOnTheBannerStandsOut)
{
    ASSERT_TRUE(xoq_test::showActive(&m_window));
    showNews("https://example.org/news");
    m_window.findChild<QWidget *>("first")->setFocus();
    QApplication::processEvents();
    // The banner as it is with the ring elsewhere: the ring lies on the banner itself.
    const QImage bare = m_window.grab().toImage();
    for (const char *name : {"lblTextNews", "lblCloseNews"}) {
        for (int i = 0; i < 8 && QApplication::focusWidget()->objectName() != name; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget()->objectName(), name);
        QApplication::processEvents();
        auto *frame = m_window.findChild<QFocusFrame *>("focusRing");
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->isVisible()) << name;
        const QImage shot = m_window.grab().toImage();
        const QRect ring(frame->mapTo(&m_window, QPoint()), frame->size());
        // A side of the ring that lies in the window, halfway down, is over the banner.
        const int side = ring.left() >= 0 ? ring.left() : ring.right();
        const QColor edge = shot.pixelColor(side, ring.center().y());
        const QColor banner = bare.pixelColor(side, ring.center().y());
        EXPECT_TRUE(m_banner->geometry().contains(side, ring.center().y())) << name;
        EXPECT_GT(std::abs(edge.lightness() - banner.lightness()), 100)
            << name << ": ring " << edge.name().toStdString() << " on "
            << banner.name().toStdString() << " at " << ring.x() << "," << ring.y() << " "
            << ring.width() << "x" << ring.height();
        xoq_test::saveScreenshot(&m_window, QString("news_banner_ring_%1").arg(name));
    }
    // Off the banner the ring keeps the window's own colour.
    m_window.findChild<QWidget *>("first")->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(m_window.findChild<QFocusFrame *>("focusRing")->property("onDark").toBool());
}

// While shown the banner keeps its room below the window's contents, and gives it back when it
// goes.
TEST_F(BannerWindow, ContentsStayAboveTheBanner)
{
    ASSERT_TRUE(xoq_test::showActive(&m_window));
    QWidget *central = m_window.centralWidget();
    const int fullHeight = central->height();
    showNews(QString());
    ASSERT_GT(m_banner->height(), 0);
    EXPECT_EQ(m_banner->geometry().bottom(), m_window.rect().bottom());
    EXPECT_LE(central->geometry().bottom(), m_banner->geometry().top() - 1);
    auto *last = m_window.findChild<QWidget *>("last");
    EXPECT_FALSE(
        QRect(last->mapTo(&m_window, QPoint()), last->size()).intersects(m_banner->geometry()));
    xoq_test::saveScreenshot(&m_window, "news_banner_room");
    QTest::mouseClick(m_banner->findChild<QWidget *>("lblCloseNews"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(central->height(), fullHeight);
}

// The banner as the window shows it: a short news item standing still, and a long one running.
TEST(NewsFeedWidget, ScreenshotBanner)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    QWidget window;
    window.setObjectName("MainWindow");
    window.resize(480, 160);
    auto *shortNews =
        new NewsFeedWidget("New servers in three more countries", QString(), 16000, &window);
    window.show();
    shortNews->resize(480, 0);
    QApplication::processEvents();
    EXPECT_FALSE(xoq_test::saveScreenshot(&window, "news_banner_short").isNull());
    EXPECT_FALSE(shortNews->findChild<ClickableRunningLabel *>("lblTextNews")->isRunning());

    shortNews->setText("Our network now reaches three more countries, with faster servers in "
                       "every one of them, a new protocol version and a refreshed window");
    QApplication::processEvents();
    EXPECT_TRUE(shortNews->findChild<ClickableRunningLabel *>("lblTextNews")->isRunning());
    EXPECT_FALSE(xoq_test::saveScreenshot(&window, "news_banner_running").isNull());
    qApp->setStyleSheet(QString());
}

} // namespace

#include "test_news_feed_widget.moc"
