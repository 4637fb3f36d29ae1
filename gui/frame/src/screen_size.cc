/*
 * Holds the size variant in use, one number for the whole process starting at 0, and takes the
 * default window size from UiScaling.
 */
#include "screen_size.h"

#include "ui_scaling.h"

namespace {
int s_currentSizeVariant = 0;
} // namespace

namespace ScreenSize {

QList<int> sizeVariants()
{
    return {0, 1};
}

int currentSizeVariant()
{
    return s_currentSizeVariant;
}

void setCurrentSizeVariant(const int &a_variant)
{
    s_currentSizeVariant = a_variant;
}

QSize defaultWindowSize()
{
    return UiScaling::designWindowSize();
}

} // namespace ScreenSize
