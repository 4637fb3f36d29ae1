#ifndef XOQ_UI_SCALING_H
#define XOQ_UI_SCALING_H

// The screen-density rule of the windowed program: lengths in the style sheet and the window's
// size are given for a screen of 160 / 1.27 (about 126) dots per inch and scaled to the screen in
// use, so the window has the same physical size everywhere.

#include <QSize>
#include <QSizeF>

namespace UiScaling {

// Dots per inch of the primary screen from its physical size in millimetres and its size in
// pixels. A screen that reports a size outside 50..350 dpi (or none at all) gives Qt's own
// physical density instead. Reads the screen and logs on every call.
float screenDpi();

// The density that a screen of `pixels` and `millimetres` has, with the same fallback to
// `fallbackDpi`; screenDpi() is this over the primary screen.
float dpiFromPhysicalSize(const QSize &pixels, const QSizeF &millimetres, float fallbackDpi);

// Each side x dpi x 1.27 / 160, truncated toward zero.
QSize scaledSize(const QSize &size);

// value x dpi x 1.27 / 160; a dpi of 0 stands for screenDpi().
float pointsToPixels(float value, float dpi = 0);

} // namespace UiScaling

#endif
