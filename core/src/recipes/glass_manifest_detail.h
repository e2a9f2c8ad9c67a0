#pragma once

// What a manifest's reading, its stamps and its build share about an entry.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "glass/glass_output.h"
#include "recipes/glass_manifest.h"

namespace glass::manifest_detail {

// Text as a message quotes it: an excerpt, in single quotes.
std::string in_quotes(std::string_view text);

// "glass N", the entry by its place in "glasses".
std::string glass_label(const ManifestEntry& entry);

// The output of an entry, for a glass made of `description`.
GlassOutput output_of(const ManifestEntry& entry, std::string description = {});

// The files an output stands for.
std::vector<std::filesystem::path> files_of(const ManifestEntry& entry);

}  // namespace glass::manifest_detail
