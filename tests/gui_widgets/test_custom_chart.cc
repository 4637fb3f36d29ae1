// The self-contained chart reads its style blocks from the application sheet once, follows its
// size, and redraws on every pair of counters; its view keeps the scene at its own size.
#include "custom_chart.h"

#include "chart_paths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QResizeEvent>

#include "custom_graphics_view.h"

namespace {

// The chart's blocks written the way the shipped sheet writes them.
const char *const kSheet = "#MainScreen #graphicsLines[active] { horizontalLines: 4; "
                           "verticalLines: 2; sceneWidth: 385pt; }"
                           "#MainScreen #shGrid [active] { color: #ECECEC; depth: 0.1; }"
                           "#MainScreen #shChartDownload [active] { color: #5FACFA; depth: 1; "
                           "background-color: rgba(0, 181, 43, 0.00); }"
                           "#MainScreen #shChartUpload [active] { color: #6054DB; depth: 2; "
                           "background-color: rgba(3, 167, 198, 0.00); }";

TEST(CustomChart, ReadsItsStyleBlocksFromTheSheet)
{
    qApp->setStyleSheet(kSheet);
    CustomChart chart;
    qApp->setStyleSheet(QString());
    const ChartStyleMap &styles = chart.styles();
    EXPECT_EQ(styles.keys(),
              (QStringList{"graphicsLines", "shChartDownload", "shChartUpload", "shGrid"}));
    EXPECT_EQ(styles["graphicsLines"]["horizontalLines"].toInt(), 4);
    EXPECT_EQ(styles["shChartUpload"]["depth"].toDouble(), 2.0);
    EXPECT_EQ(styles["shChartDownload"]["background-color"].toString(), "rgba(0,181,43,0.00)");
    EXPECT_EQ(chart.chart().gridColor(), QColor(0xEC, 0xEC, 0xEC));
    EXPECT_EQ(chart.view()->objectName(), "graphicsView");
    EXPECT_EQ(chart.view()->scene(), chart.scene());

    // A later block replaces just its own entry.
    chart.setStyleProperties("shGrid", "color:#102030");
    EXPECT_EQ(chart.chart().gridColor(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(chart.styles()["graphicsLines"]["horizontalLines"].toInt(), 4);
    chart.setStyleMap({});
    EXPECT_TRUE(chart.styles().isEmpty());
    EXPECT_FALSE(chart.chart().gridColor().isValid());
}

TEST(CustomChart, DrawsAtTheSizeOfTheLastResize)
{
    qApp->setStyleSheet(kSheet);
    // A clock that stands still, so that the samples cannot straddle a second of the wall clock.
    CustomChart chart(nullptr, [] { return time_t(1000); });
    qApp->setStyleSheet(QString());
    chart.resize(202, 102);
    chart.show();
    QApplication::processEvents();
    EXPECT_EQ(chart.chart().paddedWidth(), 203);
    EXPECT_EQ(chart.chart().paddedHeight(), 103);
    // Within the one second upload holds a single sample, so only the grid is drawn: three vertical
    // lines at a quarter of the width and one horizontal line half way down.
    chart.addSpeeds(1000, 2000);
    const auto items = xoq_test::chartPaths(chart.scene());
    ASSERT_EQ(items.size(), 1);
    const QPainterPath grid = qgraphicsitem_cast<QGraphicsPathItem *>(items[0])->path();
    ASSERT_EQ(grid.elementCount(), 8);
    EXPECT_EQ(QPointF(grid.elementAt(0)), QPointF(50, 0));
    EXPECT_EQ(QPointF(grid.elementAt(1)), QPointF(50, 100));
    EXPECT_EQ(QPointF(grid.elementAt(6)), QPointF(0, 50));
    EXPECT_EQ(QPointF(grid.elementAt(7)), QPointF(200, 50));
}

TEST(CustomGraphicsView, SceneRectangleFollowsTheViewSize)
{
    CustomGraphicsView view;
    QGraphicsScene scene;
    view.setScene(&scene);
    view.resize(240, 130);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.sceneRect(), QRectF(0, 0, 240, 130));
    view.resize(100, 60);
    QApplication::processEvents();
    EXPECT_EQ(view.sceneRect(), QRectF(0, 0, 100, 60));
}

} // namespace
