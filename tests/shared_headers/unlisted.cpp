// A header of core/src the list leaves out is the core's own: a program that
// includes it does not build.
#include "outlines/drawing_glass.h"
