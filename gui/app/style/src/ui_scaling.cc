#include "ui_scaling.h"

#include <QGuiApplication>
#include <QDebug>
#include <QScreen>
#include <cmath>

namespace {

// Left to right in single precision, as the rule is written: the halfway cases of the style
// sheet's rounding depend on it.
float scale(float value, float dpi)
{
    return value * dpi * 1.27f / 160.0f;
}
constexpr float kLowestDpi = 50.0f;
constexpr float kHighestDpi = 350.0f;
constexpr float kMillimetresPerInch = 25.4f;

float qtPhysicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? float(screen->physicalDotsPerInch()) : 0.0f;
}

} // namespace

namespace UiScaling {

float dpiFromPhysicalSize(const QSize &pixels, const QSizeF &millimetres, float fallbackDpi)
{
    // A display that reports no size gives 0 mm: the divisions then give inf or NaN, both of
    // which the range check below turns into the fallback.
    const float widthMm = float(millimetres.width());
    const float heightMm = float(millimetres.height());
    const float pixelsPerMm =
        (float(pixels.width()) / widthMm + float(pixels.height()) / heightMm) / 2;
    const float dpi = kMillimetresPerInch * pixelsPerMm;
    qInfo().noquote() << QString("UiScaling - Pixels pre mm: %1 Resolution: %2x%3 Screen size: "
                                 "%4x%5 dpi: %6 According to qt: %7")
                             .arg(pixelsPerMm)
                             .arg(pixels.width())
                             .arg(pixels.height())
                             .arg(widthMm)
                             .arg(heightMm)
                             .arg(dpi)
                             .arg(fallbackDpi);
    if (std::isnan(dpi) || dpi < kLowestDpi || dpi > kHighestDpi) {
        return fallbackDpi;
    }
    return dpi;
}

float screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return 0.0f;
    }
    return dpiFromPhysicalSize(screen->size(), screen->physicalSize(), qtPhysicalDpi());
}

QSize scaledSize(const QSize &size)
{
    return QSize(int(scale(float(size.width()), screenDpi())),
                 int(scale(float(size.height()), screenDpi())));
}

float pointsToPixels(float value, float dpi)
{
    if (dpi == 0.0f) {
        dpi = screenDpi();
    }
    return scale(value, dpi);
}

} // namespace UiScaling
