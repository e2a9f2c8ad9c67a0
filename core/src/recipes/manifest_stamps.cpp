/*
 * Reduces what a glass is made from and what was written to short texts that a later build can
 * compare. A build skips an entry when both its fresh inputs stamp and its fresh outputs stamp
 * equal the pair read_stamps returns under its escaped output text. File contents are not read for
 * this, only what stat reports. The record splits at spaces, so neither stamp may contain one.
 */
#include "recipes/manifest_stamps.h"

#include <sys/stat.h>

#include <algorithm>

#include "files/text_file.h"
#include "glass/errors.h"
#include "recipes/glass_manifest_detail.h"

namespace glass::manifest_detail {
namespace {

// 64-bit FNV-1a: a short, stable digest of what an output is made from.
std::string digest(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // The cast keeps bytes above 0x7f from sign-extending into the high bits; the product
        // wraps modulo 2^64.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the last digit backwards, so small values keep their leading zeros and the
    // length is 16.
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        out[static_cast<std::size_t>(i)] = hex[hash & 0xf];
    }
    return out;
}

}  // namespace

std::string file_stamp(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return "-";
    }
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec);
}

std::string inputs_stamp(const ManifestEntry& entry, const SharedStamps& shared) {
    std::string stamp(glass_format_traits(entry.format).word);
    if (!entry.name.empty()) {
        stamp += ":" + entry.name;
    }
    if (entry.compress) {
        stamp += " rle";
    }
    // An inline recipe's file is the manifest.
    if (entry.recipe_file.empty()) {
        // Editing the manifest therefore makes every inline recipe's glass again.
        stamp += " manifest:" + shared.manifest;
    } else {
        stamp += " recipe:" + file_stamp(entry.recipe_file);
    }
    if (!entry.svg_file.empty()) {
        stamp += " svg:" + file_stamp(entry.svg_file);
    }
    stamp += " tool:" + shared.tool;
    return digest(stamp);
}

std::string outputs_stamp(const ManifestEntry& entry) {
    std::string stamp;
    // The order of files_of is part of the stamp.
    for (const std::filesystem::path& file : files_of(entry)) {
        if (!stamp.empty()) {
            stamp += ',';
        }
        stamp += file_stamp(file);
    }
    return stamp;
}

std::string escaped(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Escaping '%' too keeps different texts apart: "a b%" becomes "a%20b%25". Bytes above
        // 0x7f pass unchanged.
        if (byte <= ' ' || byte == '%' || byte == 0x7f) {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

std::unordered_map<std::string, Stamp> read_stamps(const std::filesystem::path& file) {
    std::unordered_map<std::string, Stamp> stamps;
    std::string text;
    try {
        text = read_utf8_file(file);
    } catch (const GlassError&) {
        return stamps;  // none yet, or unreadable: everything is made again
    }
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a final newline, find gives npos and min clamps it to the text's end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line(text.data() + start, end - start);
        const std::size_t first = line.find(' ');
        // In "ab 1:2 x" the spaces are at 2 and 6, so outputs is the 3 characters from 3. Lines
        // with fewer than two spaces are skipped.
        const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        if (second != std::string_view::npos) {
            stamps[std::string(line.substr(second + 1))] = Stamp{
                std::string(line.substr(0, first)), std::string(line.substr(first + 1, second - first - 1))};
        }
        start = end + 1;
    }
    return stamps;
}

}  // namespace glass::manifest_detail
