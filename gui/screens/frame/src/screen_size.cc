/*
 * Holds the size variant in use, one number for the whole process starting at 0, beside a fixed
 * default window size.
 */
#include "screen_size.h"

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
    return QSize(1024, 744);
}

} // namespace ScreenSize
