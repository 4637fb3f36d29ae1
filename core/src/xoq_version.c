/*
 * Returns the version as a string literal, which callers must not free.
 */
#include "xoq_version.h"

const char *xoq_version(void)
{
    return "6.2-0";
}
