// The speed chart's model: per-second rates from cumulative counters on a clock the test steps,
// the path coordinates of a series, what a redraw puts into the scene, and the drawn pixels.
#include "schedules.h"

#include "chart_paths.h"

#include <gtest/gtest.h>

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <vector>

#include "../support/screenshot.h"
#include "custom_graphics_view.h"

namespace {

// A clock that stands still until the test moves it.
struct FakeClock {
    time_t now = 1700000000;
    Schedule::Clock clock()
    {
        return [this] { return now; };
    }
};

std::vector<qint32> values(const Schedule &series)
{
    std::vector<qint32> out;
    for (const auto &sample : series.samples()) {
        out.push_back(sample.value);
    }
    return out;
}

std::vector<QPointF> points(const QPainterPath &path)
{
    std::vector<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        out.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
    }
    return out;
}

QList<QGraphicsPathItem *> pathItems(QGraphicsScene &scene)
{
    return xoq_test::chartPaths(&scene);
}

// A style map from the four blocks' declarations.
ChartStyleMap chartStyle(const char *lines, const char *grid, const char *download,
                         const char *upload)
{
    ChartStyleMap styles;
    styles["graphicsLines"] = Schedules::parseStyleBlock(lines);
    styles["shGrid"] = Schedules::parseStyleBlock(grid);
    styles["shChartDownload"] = Schedules::parseStyleBlock(download);
    styles["shChartUpload"] = Schedules::parseStyleBlock(upload);
    return styles;
}

// The style the shipped sheet gives the dashboard's chart.
ChartStyleMap shippedStyle()
{
    return chartStyle("horizontalLines:13;verticalLines:8", "color:#ECECEC;depth:0.1",
                      "color:#5FACFA;depth:1;background-color:rgba(0,181,43,0.00)",
                      "color:#6054DB;depth:1;background-color:rgba(3,167,198,0.00)");
}

TEST(Schedule, FirstCounterInTheFirstSecondOnlySetsTheBaseline)
{
    FakeClock clock;
    Schedule series(clock.clock());
    series.addValue(5000);
    EXPECT_EQ(values(series), std::vector<qint32>{0});
    // The next second measures from that baseline, not from zero.
    clock.now += 1;
    series.addValue(5600);
    EXPECT_EQ(values(series), (std::vector<qint32>{600, 0}));
}

TEST(Schedule, CallsWithinOneSecondSumTheirDeltas)
{
    FakeClock clock;
    Schedule series(clock.clock());
    clock.now += 1;
    series.addValue(100);
    series.addValue(250);
    series.addValue(1000);
    EXPECT_EQ(values(series), (std::vector<qint32>{1000, 0}));
    EXPECT_EQ(series.samples().front().second, clock.now);
}

TEST(Schedule, RatesFromCounters)
{
    struct Case {
        const char *what;
        quint64 before;
        quint64 after;
        time_t seconds;
        qint32 rate;
    };
    const Case cases[] = {
        {"a gap spreads the delta", 0, 3000, 3, 1000},
        {"division truncates toward zero", 0, 1000, 3, 333},
        // A new counting (a new connection's counters) is no fall below the chart.
        {"a counter that went down", 5000, 2000, 1, 0},
        {"down over a gap", 5000, 4000, 3, 0},
        // Measured in the low words alone, this would be a spike of 1.3 GB/s.
        {"down by more than half the low word", 3000000000ull, 1000, 1, 0},
        {"low word wrapped", 0xFFFFFF00ull, 0x100000100ull, 1, 0x200},
        {"only the low words count", 0x700000000ull, 0x900000010ull, 2, 8},
        {"a clock that went back", 0, 1000, -1, -1000},
    };
    for (const Case &c : cases) {
        FakeClock clock;
        Schedule series(clock.clock());
        clock.now += 1;
        series.addValue(c.before);
        clock.now += c.seconds;
        series.addValue(c.after);
        EXPECT_EQ(series.samples().front().value, c.rate) << c.what;
        EXPECT_EQ(series.samples().size(), 3u) << c.what;
    }
}

TEST(Schedule, KeepsTheLatestFortySamples)
{
    FakeClock clock;
    Schedule series(clock.clock());
    quint64 counter = 0;
    for (int second = 1; second <= 40; ++second) {
        clock.now += 1;
        counter += second;
        series.addValue(counter);
    }
    // The constructor's sample went with the 41st.
    ASSERT_EQ(series.samples().size(), 40u);
    EXPECT_EQ(series.samples().front().value, 40);
    EXPECT_EQ(series.samples().back().value, 1);
    EXPECT_EQ(series.maxValue(), 40);
}

// A clear starts a new counting: what the counters did before it is no part of any rate after
// it, whichever way they went.
TEST(Schedule, ClearForgetsTheBaseline)
{
    const struct {
        const char *what;
        quint64 afterClear; // the first counter after the clear, a second later
        int secondsToIt;
    } cases[] = {
        {"the old counting went on", 1000000, 1},
        {"the counters started again", 300, 1},
        {"in the clear's own second", 1000000, 0},
        {"a gap after the clear", 5000000, 7},
    };
    for (const auto &c : cases) {
        FakeClock clock;
        Schedule series(clock.clock());
        clock.now += 1;
        series.addValue(1000);
        clock.now += 1;
        series.addValue(2000);
        series.clear();
        EXPECT_TRUE(series.samples().empty()) << c.what;
        EXPECT_EQ(series.maxValue(), 0) << c.what;
        clock.now += c.secondsToIt;
        series.addValue(c.afterClear);
        EXPECT_TRUE(series.samples().empty()) << c.what;
        // The same second again, then the next: both measured from the new baseline.
        series.addValue(c.afterClear + 50);
        clock.now += 1;
        series.addValue(c.afterClear + 750);
        EXPECT_EQ(values(series), (std::vector<qint32>{700, 50})) << c.what;
    }
}

// Fills a series with the given values, oldest first, one per second.
Schedule seriesOf(FakeClock &clock, const std::vector<qint64> &rates)
{
    Schedule series(clock.clock());
    series.clear();
    quint64 counter = 0;
    series.addValue(counter);
    for (qint64 rate : rates) {
        clock.now += 1;
        counter += static_cast<quint64>(rate);
        series.addValue(counter);
    }
    return series;
}

TEST(Schedule, PathRunsFromTheNewestOnTheRightToTheOldestOnTheLeft)
{
    FakeClock clock;
    // Newest first: 10M, 5M, 0, 2.5M.
    Schedule series = seriesOf(clock, {2500000, 0, 5000000, 10000000});
    QGraphicsScene scene;
    series.draw(&scene, QPen(Qt::red), Qt::transparent, 100, 300, 10000000);
    const auto items = pathItems(scene);
    ASSERT_EQ(items.size(), 1);
    // x = ((n-1-i)*W)/n for i >= 1; y = H - v*H/max. Forward to the oldest, back to sample 1,
    // and the closing segment to the start.
    const std::vector<QPointF> expected = {{100, 0},  {50, 150}, {25, 300}, {0, 225},
                                           {25, 300}, {50, 150}, {100, 0}};
    EXPECT_EQ(points(items[0]->path()), expected);
}

// A negative rate (the clock went back) lies on the bottom edge, on the way there and back: a
// point below it is a line falling out of the chart.
TEST(Schedule, NegativeRateLiesOnTheBottomEdge)
{
    FakeClock clock;
    Schedule falling(clock.clock());
    clock.now += 1;
    falling.addValue(100);
    clock.now -= 1;
    falling.addValue(300);
    clock.now += 1;
    falling.addValue(350);
    ASSERT_EQ(values(falling), (std::vector<qint32>{50, -200, 100, 0}));
    QGraphicsScene scene;
    falling.draw(&scene, QPen(Qt::red), Qt::transparent, 120, 100, 100);
    const std::vector<QPointF> expected = {
        {120, 50}, // newest
        {60, 100}, // the negative rate, on the bottom edge
        {30, 0},   // the max
        {0, 100},  // the oldest, zero
        {30, 0},   // back
        {60, 100}, // the negative rate again on the bottom edge
        {120, 50},
    };
    EXPECT_EQ(points(pathItems(scene)[0]->path()), expected);
}

TEST(Schedule, MaxOfZeroDividesByOne)
{
    FakeClock clock;
    Schedule series = seriesOf(clock, {0, 0});
    QGraphicsScene scene;
    series.draw(&scene, QPen(), Qt::transparent, 10, 20, 0);
    for (const QPointF &p : points(pathItems(scene)[0]->path())) {
        EXPECT_EQ(p.y(), 20);
    }
    Schedule empty(clock.clock());
    empty.clear();
    QGraphicsScene none;
    empty.draw(&none, QPen(), Qt::transparent, 10, 20, 0);
    EXPECT_TRUE(none.items().isEmpty());
}

TEST(Schedules, ReadsTheShippedStyle)
{
    FakeClock clock;
    Schedules chart(clock.clock());
    chart.setStyle(shippedStyle());
    chart.setSize(130, 80);
    QGraphicsScene scene;
    chart.draw(&scene);
    const auto items = pathItems(scene);
    ASSERT_EQ(items.size(), 1); // one upload sample: the grid alone
    const QPainterPath grid = items[0]->path();
    // 12 vertical and 7 horizontal lines, each a move and a line.
    ASSERT_EQ(grid.elementCount(), 2 * (12 + 7));
    EXPECT_EQ(QPointF(grid.elementAt(0)), QPointF(10, 0));
    EXPECT_EQ(QPointF(grid.elementAt(1)), QPointF(10, 80));
    EXPECT_EQ(QPointF(grid.elementAt(24)), QPointF(0, 10));
    EXPECT_EQ(QPointF(grid.elementAt(25)), QPointF(130, 10));
    // The sheet's "#ECECEC" is the grid colour, not an invalid one drawn black.
    EXPECT_EQ(items[0]->pen().color(), QColor(0xEC, 0xEC, 0xEC));
    EXPECT_DOUBLE_EQ(items[0]->pen().widthF(), 0.1);
    EXPECT_EQ(items[0]->brush().style(), Qt::NoBrush);
    EXPECT_EQ(scene.backgroundBrush().color().alpha(), 0);
    EXPECT_EQ(chart.paddedWidth(), 133);
    EXPECT_EQ(chart.paddedHeight(), 83);
}

TEST(Schedules, DrawsBothSeriesOnceUploadHasTwoSamples)
{
    FakeClock clock;
    Schedules chart(clock.clock());
    ChartStyleMap styles = shippedStyle();
    styles["shChartDownload"]["color"] = "#805FACFA"; // half transparent
    styles["shChartUpload"]["color"] = "#806054DB";
    chart.setStyle(styles);
    chart.setSize(100, 100);
    clock.now += 1;
    chart.addUploadValue(2500);
    chart.addDownloadValue(625);
    QGraphicsScene scene;
    chart.draw(&scene);
    const auto items = pathItems(scene);
    ASSERT_EQ(items.size(), 3);
    const QGraphicsPathItem *download = items[1];
    const QGraphicsPathItem *upload = items[2]; // on top
    // A common scale: upload's 2500 bytes a second (20 kbit/s, a round scale) on the top edge,
    // download's 625 a quarter up.
    EXPECT_EQ(points(upload->path()).front(), QPointF(100, 0));
    EXPECT_EQ(points(download->path()).front(), QPointF(100, 75));
    EXPECT_EQ(download->pen().color(), QColor(0x5F, 0xAC, 0xFA, 0x80));
    EXPECT_EQ(upload->pen().color(), QColor(0x60, 0x54, 0xDB)); // opaque
    for (const QGraphicsPathItem *series : {download, upload}) {
        EXPECT_EQ(series->pen().capStyle(), Qt::SquareCap);
        EXPECT_EQ(series->pen().joinStyle(), Qt::BevelJoin);
        EXPECT_EQ(series->brush().style(), Qt::SolidPattern);
        EXPECT_EQ(series->brush().color().alpha(), 0);
    }
    // Every redraw starts from an empty scene; upload alone decides whether series are drawn,
    // and an empty download series adds nothing.
    chart.download().clear();
    chart.draw(&scene);
    EXPECT_EQ(pathItems(scene).size(), 2);
    chart.upload().clear();
    chart.draw(&scene);
    EXPECT_EQ(pathItems(scene).size(), 1);
}

TEST(Schedules, ParsesStyleBlocksAndColours)
{
    const auto block = Schedules::parseStyleBlock("color:#5FACFA;;depth:1;nonsense;color:red;"
                                                  "url:a:b");
    EXPECT_EQ(block.value("color").toString(), "red");
    EXPECT_EQ(block.value("depth").toDouble(), 1.0);
    EXPECT_FALSE(block.contains("nonsense"));
    EXPECT_EQ(block.value("url").toString(), "a");

    struct Case {
        const char *text;
        QColor color;
    };
    const Case cases[] = {
        {"rgba(0, 181, 43, 0.00)", QColor(0, 181, 43, 0)},
        {"rgba(0, 181, 43, 1)", QColor(0, 181, 43, 1)},
        {"rgba(0,181,43,0.5)", QColor(0, 181, 43, 127)},
        {"#ECECEC", QColor()},
        {"rgb(1, 2, 3)", QColor()},
        {"rgba(1, 2, 3, 4", QColor()},
        {"rgba(256, 2, 3, 4)", QColor()},
        {"", QColor()},
    };
    for (const Case &c : cases) {
        const QColor parsed = Schedules::parseRgba(c.text);
        EXPECT_EQ(parsed.isValid(), c.color.isValid()) << c.text;
        if (c.color.isValid()) {
            EXPECT_EQ(parsed, c.color) << c.text;
        }
    }
}

// Two flat series and a grid, rendered without antialiasing: every line on its own pixels.
TEST(Schedules, PixelsOfARenderedChart)
{
    FakeClock clock;
    Schedules chart(clock.clock());
    chart.setStyle(chartStyle("horizontalLines:4;verticalLines:1", "color:#00FF00;depth:1",
                              "color:#0000FF;depth:1;background-color:rgba(0,0,0,0)",
                              "color:#FF0000;depth:1;background-color:rgba(0,0,0,0)"));
    chart.setSize(100, 100);
    quint64 down = 0;
    quint64 up = 0;
    for (int i = 0; i < 5; ++i) {
        clock.now += 1;
        chart.addDownloadValue(down += 1250);
        chart.addUploadValue(up += 625);
    }
    // Newest first, download 1250 (10 kbit/s, the smallest scale) x 5 then 0, and upload 625 ...
    // 0: the download line on the top edge (y 0), the upload line half way (y 50), both falling
    // to the bottom at x 0.
    QGraphicsScene scene;
    chart.draw(&scene);
    QImage image(chart.paddedWidth(), chart.paddedHeight(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        const QRectF area(0, 0, image.width(), image.height());
        scene.render(&painter, area, area);
    }
    const QColor grid(0, 255, 0);
    const QColor download(0, 0, 255);
    const QColor upload(255, 0, 0);
    EXPECT_EQ(image.pixelColor(25, 90), grid);
    EXPECT_EQ(image.pixelColor(75, 90), grid);
    EXPECT_EQ(image.pixelColor(90, 0), download);
    EXPECT_EQ(image.pixelColor(40, 0), download);
    EXPECT_EQ(image.pixelColor(90, 50), upload);
    EXPECT_EQ(image.pixelColor(40, 50), upload);
    EXPECT_EQ(image.pixelColor(90, 25), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 90), QColor(Qt::white));
}

// The chart as the dashboard shows it, for a look: a minute of made-up traffic.
TEST(Schedules, ScreenshotOfTheSpeedChart)
{
    FakeClock clock;
    Schedules chart(clock.clock());
    chart.setStyle(shippedStyle());
    CustomGraphicsView view;
    QGraphicsScene scene;
    view.setScene(&scene);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(300, 180);
    view.show();
    chart.setSize(view.viewport()->width() - 1, view.viewport()->height() - 1);
    quint64 down = 0;
    quint64 up = 0;
    for (int i = 0; i < 60; ++i) {
        clock.now += 1;
        down += static_cast<quint64>(40000 + 30000 * ((i * 7) % 11) / 10);
        up += static_cast<quint64>(8000 + 6000 * ((i * 5) % 7) / 6);
        chart.addDownloadValue(down);
        chart.addUploadValue(up);
    }
    chart.draw(&scene);
    EXPECT_EQ(pathItems(scene).size(), 3);
    EXPECT_FALSE(xoq_test::saveScreenshot(&view, "speed_chart").isNull());
}

// The top edge stands for a round rate above the largest sample, written on the chart, so a
// trickle draws a trickle. Worked by hand in bits per second: 48 B/s is 384 bit/s (below the
// 10 kbit/s floor), 2000 B/s is 16 kbit/s (up to 20), 290000 B/s is 2.32 Mbit/s (up to 5).
TEST(Schedules, ScaleIsARoundRateAboveTheData)
{
    const std::pair<qint64, qint64> cases[] = {
        {0, 1250},    {48, 1250},       {1250, 1250},       {1251, 2500},       {2000, 2500},
        {6250, 6250}, {290000, 625000}, {1250000, 1250000}, {1250001, 2500000},
    };
    for (const auto &[rate, scale] : cases) {
        EXPECT_EQ(Schedules::roundedScale(rate), scale) << rate;
    }

    FakeClock clock;
    Schedules chart(clock.clock());
    chart.setStyle(shippedStyle());
    chart.setSize(100, 100);
    chart.addDownloadValue(0);
    chart.addUploadValue(0);
    clock.now += 1;
    chart.addDownloadValue(48);
    chart.addUploadValue(0);
    QGraphicsScene scene;
    chart.draw(&scene);
    EXPECT_EQ(xoq_test::chartScaleText(&scene), "10.00 kbit/s");
    const auto items = pathItems(scene);
    ASSERT_EQ(items.size(), 3);
    // 48 of 1250 bytes a second: 3.84 px of 100, not the full height.
    EXPECT_EQ(points(items[1]->path()).front(), QPointF(100, 100 - 48 * 100 / 1250));

    clock.now += 1;
    chart.addDownloadValue(48 + 290000);
    chart.addUploadValue(0);
    chart.draw(&scene);
    EXPECT_EQ(xoq_test::chartScaleText(&scene), "5.00 Mbit/s");
}

} // namespace
