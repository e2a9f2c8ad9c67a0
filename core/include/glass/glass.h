#pragma once

// What a program that makes glass calls: recipes and make_glass, glass
// buffers, reading and checking glass files, writing them as binary or C
// source, and the errors these raise. A host tool includes this header alone.
//
// How they fail. make_glass never throws for what a recipe holds: a recipe
// that makes no glass gives a Stopped, with the line for the user, the recipe
// line or field to blame and whether the input, a refused value or the
// format's range stopped it. Every other function throws for a failure:
// GlassError with one line for the user (a file that cannot be read or
// written, a recipe text that does not parse, an incomplete buffer),
// RangeError (a GlassError) for a value the glass format cannot hold, and
// std::bad_alloc when memory runs out. made_glass throws a Stopped as the
// same GlassError, so a program that only catches needs nothing else:
//
//   try {
//       const GlassBuffer glass = made_glass(make_glass(read_recipe(file)));
//       write_file_atomically(out, glass.bytes());
//   } catch (const GlassError& e) { /* e.what() is the line to show */ }
//
// Two questions are answered, not failed: read_glass_file and its kin tell
// whether bytes are glass data (GlassFileError says why not), and the
// *_problem checks tell what is wrong with a name before anything is written.

#include "glass/errors.h"
#include "glass/file_write.h"
#include "glass/glass_buffer.h"
#include "glass/glass_export.h"
#include "glass/glass_file.h"
#include "glass/glass_output.h"
#include "glass/glass_recipe.h"
