// The object that makes the precompiled GoogleTest headers of the plain test programs
// (tests/CMakeLists.txt); it has nothing of its own.
#include <gtest/gtest.h>
