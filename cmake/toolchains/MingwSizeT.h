#pragma once

// glibc's headers leak ::size_t into nearly every translation unit, so code written and tested
// on Linux easily uses size_t unqualified without including <cstddef>. MinGW's do not, and such
// code would then build on Linux but not for Windows. Declaring it up front keeps the two builds
// compiling the same sources alike.
#include <stddef.h>
