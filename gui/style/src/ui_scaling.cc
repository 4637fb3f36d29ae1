#include "ui_scaling.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

// Left to right in single precision, as the rule is written: the halfway cases of the style
// sheet's rounding depend on it.
float scale(float value, float dpi)
{
    return value * dpi * 1.27f / 160.0f;
}
float dpiForScale(float factor)
{
    return factor * 160.0f / 1.27f;
}
constexpr float kLowestDpi = 50.0f;
constexpr float kHighestDpi = 350.0f;
constexpr float kMillimetresPerInch = 25.4f;
// The style sheet's body text in its points, and the smallest pixel size it stays readable at.
constexpr float kBodyTextPoints = 11.0f;
constexpr float kLegibleBodyPixels = 12.0f;
// No text of the window, body or not, is drawn with fewer of the screen's pixels than this.
constexpr double kLeastTextDevicePixels = 11.0;
// Room for the title bar and borders a desktop puts around the window.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;
// Of the design window's height, what its screens leave blank and their layouts give up when
// the window is shorter (the space below the sign-in form, above the connection card's status):
// on a short screen the text keeps its size and the window loses that blank first.
constexpr int kSpareDesignHeight = 100;

const char *boundName(UiScaling::ScaleBound bound)
{
    switch (bound) {
    case UiScaling::ScaleBound::LegibleText:
        return "legible text";
    case UiScaling::ScaleBound::ScreenFit:
        return "fit to the screen";
    case UiScaling::ScaleBound::ScreenDensity:
        break;
    }
    return "screen density";
}

} // namespace

namespace UiScaling {

QSize designWindowSize()
{
    return QSize(1024, 744);
}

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
    // The range check is about the hardware, so it sees device pixels; the sheet's pixels are
    // device-independent ones, which the ratio turns the result back into.
    const float ratio = float(screen->devicePixelRatio());
    const QSize devicePixels = screen->size() * qreal(ratio);
    const float qtDpi = float(screen->physicalDotsPerInch()) * ratio;
    return dpiFromPhysicalSize(devicePixels, screen->physicalSize(), qtDpi) / ratio;
}

DrawingScale chooseScale(float screenDpi, const QSize &available)
{
    const QSize design = designWindowSize();
    DrawingScale result{screenDpi, ScaleBound::ScreenDensity, QSize()};
    const float legibleDpi = dpiForScale(kLegibleBodyPixels / kBodyTextPoints);
    if (result.dpi < legibleDpi) {
        result.dpi = legibleDpi;
        result.bound = ScaleBound::LegibleText;
    }
    const float freeWidth = float(available.width() - kFrameWidth);
    const float freeHeight = float(available.height() - kFrameHeight);
    const float widthFit = freeWidth / float(design.width());
    const float heightFit = freeHeight / float(design.height() - kSpareDesignHeight);
    const float fitDpi = dpiForScale(std::min(widthFit, heightFit));
    if (available.isValid() && fitDpi > 0.0f && result.dpi > fitDpi) {
        result.dpi = fitDpi;
        result.bound = ScaleBound::ScreenFit;
    }
    const float factor = scale(1.0f, result.dpi);
    result.window =
        QSize(int(float(design.width()) * factor), int(float(design.height()) * factor));
    if (available.isValid() && freeHeight > 0.0f) {
        result.window.setHeight(std::min(result.window.height(), int(freeHeight)));
    }
    return result;
}

DrawingScale drawingScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize();
    const DrawingScale chosen = chooseScale(screenDpi(), available);
    qInfo().noquote() << QString("UiScaling - drawing at %1 dpi (%2) in %3x%4, window %5x%6")
                             .arg(chosen.dpi)
                             .arg(boundName(chosen.bound))
                             .arg(available.width())
                             .arg(available.height())
                             .arg(chosen.window.width())
                             .arg(chosen.window.height());
    return chosen;
}

float drawingDpi()
{
    return drawingScale().dpi;
}

QSize windowSize()
{
    return drawingScale().window;
}

QSize scaledSize(const QSize &size)
{
    const float dpi = drawingDpi();
    return QSize(int(scale(float(size.width()), dpi)), int(scale(float(size.height()), dpi)));
}

int leastTextPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    return int(std::ceil(kLeastTextDevicePixels / ratio - 1e-9));
}

float pointsToPixels(float value, float dpi)
{
    if (dpi == 0.0f) {
        dpi = drawingDpi();
    }
    return scale(value, dpi);
}

} // namespace UiScaling
