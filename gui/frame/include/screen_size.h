#ifndef XOQ_SCREEN_SIZE_H
#define XOQ_SCREEN_SIZE_H

// The size variants a screen may build a page for, and the one in use. The program builds every
// screen for variant 0 only and never changes the current variant; the list keeps room for a
// second layout of the same screens.

#include <QList>
#include <QSize>

namespace ScreenSize {

QList<int> sizeVariants();
int currentSizeVariant();
void setCurrentSizeVariant(const int &a_variant);
// The window's size before density scaling; the window scales it itself.
QSize defaultWindowSize();

} // namespace ScreenSize

#endif
