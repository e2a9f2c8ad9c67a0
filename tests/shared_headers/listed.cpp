// A program of this tree may include the headers of core/src that
// core/CMakeLists.txt lists for it (GLASS_CORE_SHARED_HEADERS).
#include "fields/glass_generator.h"
#include "glass/glass.h"
#include "svg/svg_import.h"
