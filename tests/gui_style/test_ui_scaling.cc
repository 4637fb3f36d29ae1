// The density read from the screen in use, against what the display was started with: the
// xvfb-run variant starts its X server with "-dpi 96" (tests/CMakeLists.txt), and Qt's offscreen
// screen has a physical size of 100 dots per inch.
#include "ui_scaling.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

TEST(UiScalingOnTheScreen, DensityComesFromThePhysicalSize)
{
    const QString platform = QGuiApplication::platformName();
    // The X server's 1280 x 1024 screen holds the window; Qt's 800 x 600 offscreen one does not,
    // so there the window's width binds: (800 - 16 px of frame) / 1024.
    struct Display {
        const char *name;
        float dpi;
        double growth;
    };
    const Display displays[] = {{"xcb", 96.0f, 12.0 / 11}, {"offscreen", 100.0f, 784.0 / 1024}};
    for (const auto &[name, dpi, growth] : displays) {
        if (platform != name) {
            continue;
        }
        // X keeps the physical size in whole millimetres, which moves the density a little.
        EXPECT_NEAR(UiScaling::screenDpi(), dpi, 0.5f) << name;
        // Both densities are too low for 11-point body text to reach 12 pixels: sizes grow by
        // 12 / 11 where the screen has room for that.
        const QSize scaled = UiScaling::scaledSize(QSize(1600, 800));
        EXPECT_NEAR(scaled.width(), 1600 * growth, 1) << name;
        EXPECT_NEAR(scaled.height(), 800 * growth, 1) << name;
        return;
    }
    GTEST_SKIP() << "no known density for the platform " << platform.toStdString();
}

// The drawing density between its two bounds, and the window it gives. The expected values are
// worked by hand: the legible floor is 12 px / 11 pt x 160 / 1.27 dpi; a fit is (free side -
// frame) / design side x 160 / 1.27, with a frame of 16 x 40 px around the 1024 x 744 design
// window, whose height gives up to 100 blank rows first; the window is the design window at the
// density, cut to the free height.
TEST(UiScalingBounds, LegibleFloorThenFitToTheFreeArea)
{
    using Bound = UiScaling::ScaleBound;
    struct Case {
        float dpi;
        QSize available;
        float drawn;
        Bound bound;
        QSize window;
    };
    const Case cases[] = {
        {96, {1920, 1080}, 137.44f, Bound::LegibleText, {1117, 811}},
        {120, {1920, 1080}, 137.44f, Bound::LegibleText, {1117, 811}},
        {144, {2560, 1440}, 144.0f, Bound::ScreenDensity, {1170, 850}},
        // The height gives up blank rows and the text keeps the screen's size.
        {192, {1920, 1080}, 192.0f, Bound::ScreenDensity, {1560, 1040}},
        {118, {1024, 600}, 560.0f / 644 * 160 / 1.27f, Bound::ScreenFit, {890, 560}},
        // A laptop with a panel: 11 pt body text at 11.75 px.
        {135, {1366, 728}, 688.0f / 644 * 160 / 1.27f, Bound::ScreenFit, {1093, 688}},
        // A 96-dpi screen at device pixel ratio 2: half the density, half the free area.
        {48, {960, 540}, 500.0f / 644 * 160 / 1.27f, Bound::ScreenFit, {795, 500}},
        // A tall narrow screen: its width binds.
        {200, {1080, 1920}, 1064.0f / 1024 * 160 / 1.27f, Bound::ScreenFit, {1064, 773}},
        // No free area known (no screen): the density with its floor.
        {96, {}, 137.44f, Bound::LegibleText, {1117, 811}},
    };
    for (const Case &c : cases) {
        const UiScaling::DrawingScale got = UiScaling::chooseScale(c.dpi, c.available);
        EXPECT_NEAR(got.dpi, c.drawn, 0.01f) << c.dpi << " in " << c.available.width();
        EXPECT_EQ(got.bound, c.bound) << c.dpi << " in " << c.available.width();
        EXPECT_NEAR(got.window.width(), c.window.width(), 1) << c.dpi;
        EXPECT_NEAR(got.window.height(), c.window.height(), 1) << c.dpi;
    }
}

} // namespace
