#pragma once

// What a build records of each output it makes, to tell next time whether
// the output is up to date: a stamp of what it was made from and one of the
// files it wrote, kept a line per output in the stamp file (stamp_file).

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "recipes/glass_manifest.h"

namespace glass::manifest_detail {

// The stamps every glass of a build shares, taken once.
struct SharedStamps {
    std::string manifest;
    std::string tool;
};

// What one output was made from and what it wrote.
struct Stamp {
    std::string inputs;
    std::string outputs;
};

// A file as the stamps know it: device, inode, size and nanosecond times,
// or "-" for a file that is missing.
std::string file_stamp(const std::filesystem::path& path);

// What an entry is made from now, as a digest: its settings and every
// input's stamp.
std::string inputs_stamp(const ManifestEntry& entry, const SharedStamps& shared);

// The stamps of the files an entry's output stands for.
std::string outputs_stamp(const ManifestEntry& entry);

// The stamp file: one line per output, "{inputs} {outputs} {output text}",
// the text with bytes below '!', '%' and DEL written as %XX.
std::string escaped(std::string_view text);

// The stamps of the stamp file by output text (escaped); none when it is
// missing or cannot be read, so that everything is made again.
std::unordered_map<std::string, Stamp> read_stamps(const std::filesystem::path& file);

}  // namespace glass::manifest_detail
