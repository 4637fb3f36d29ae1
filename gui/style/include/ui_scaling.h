#ifndef XOQ_UI_SCALING_H
#define XOQ_UI_SCALING_H

// The screen-density rule of the windowed program: lengths in the style sheet and the window's
// size are given for a screen of 160 / 1.27 (about 126) dots per inch and scaled to the screen in
// use, so the window has the same physical size everywhere, within two bounds: body text never
// gets smaller than a legible pixel size, and the window never gets larger than the part of the
// screen that the desktop leaves to windows. All densities here are in device-independent pixels
// per inch, so a device pixel ratio above 1 makes everything grow together.

#include <QSize>
#include <QSizeF>

class QScreen;

namespace UiScaling {

// What set the density the window is drawn at.
enum class ScaleBound { ScreenDensity, LegibleText, ScreenFit };

struct DrawingScale {
    float dpi;
    ScaleBound bound;
    // The window's size: the design window at dpi, no taller than the free area leaves.
    QSize window;
};

// The window's size at the design density, before any scaling.
QSize designWindowSize();

// Dots per inch of the primary screen from its physical size in millimetres and its size in
// pixels. A screen that reports a size outside 50..350 dpi (or none at all) gives Qt's own
// physical density instead. Reads the screen and logs on every call.
float screenDpi();

// The density that a screen of `pixels` and `millimetres` has, with the same fallback to
// `fallbackDpi`; screenDpi() is this over the primary screen's device pixels, divided by its
// device pixel ratio.
float dpiFromPhysicalSize(const QSize &pixels, const QSizeF &millimetres, float fallbackDpi);

// The density to draw at on a screen of `screenDpi` whose free area is `available`: the screen's
// own, raised until body text is legible, then lowered until the design window with a desktop
// frame around it fits `available` (fitting wins when the two disagree). A short free area
// first takes the design's blank rows out of the window's height, keeping the text's size; only
// what those cannot give lowers the density.
DrawingScale chooseScale(float screenDpi, const QSize &available);

// chooseScale for the primary screen; logs which bound applied and the window's size.
DrawingScale drawingScale();
float drawingDpi();
// The window's size on the primary screen.
QSize windowSize();

// Each side x dpi x 1.27 / 160, truncated toward zero, at drawingDpi().
QSize scaledSize(const QSize &size);

// The smallest text size, in the sheet's (device-independent) pixels, that is drawn with at
// least 11 of the primary screen's own pixels.
int leastTextPixels();

// value x dpi x 1.27 / 160; a dpi of 0 stands for drawingDpi().
float pointsToPixels(float value, float dpi = 0);

} // namespace UiScaling

#endif
