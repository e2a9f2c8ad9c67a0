#pragma once

// What a program that makes glass calls: recipes and make_glass, glass
// buffers, reading and checking glass files, writing them as binary or C
// source, and the errors these raise. A host tool includes this header alone.

#include "glass/errors.h"
#include "glass/file_write.h"
#include "glass/glass_buffer.h"
#include "glass/glass_export.h"
#include "glass/glass_file.h"
#include "glass/glass_output.h"
#include "glass/glass_recipe.h"
