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
    const std::pair<const char *, float> displays[] = {{"xcb", 96.0f}, {"offscreen", 100.0f}};
    for (const auto &[name, dpi] : displays) {
        if (platform != name) {
            continue;
        }
        // X keeps the physical size in whole millimetres, which moves the density a little.
        EXPECT_NEAR(UiScaling::screenDpi(), dpi, 0.5f) << name;
        const QSize scaled = UiScaling::scaledSize(QSize(1600, 800));
        EXPECT_NEAR(scaled.width(), 12.7 * dpi, 12.7 * 0.5 + 1) << name;
        EXPECT_NEAR(scaled.height(), 6.35 * dpi, 6.35 * 0.5 + 1) << name;
        return;
    }
    GTEST_SKIP() << "no known density for the platform " << platform.toStdString();
}

} // namespace
