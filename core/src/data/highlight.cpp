/*
 * Turns a highlight into its file form and back, and derives the file's name from that of the
 * glass. Reading from disk only fetches the bytes and leaves every format check to the in-memory
 * reader, so both ways in accept the same content. Failures to read or parse come back as an error
 * value holding one line of text.
 */
#include "glass/highlight.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace glass {

std::vector<std::uint8_t> highlight_file_bytes(const Highlight& highlight) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(highlight_header_size + highlight.alpha.size());
    // Low byte first: 400 is written as 0x90 0x01. Only 16 bits are kept, so width and height must
    // lie in 0..65535 to survive a round trip.
    const auto word = [&bytes](int v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    };
    bytes.push_back(0x00);
    bytes.push_back(highlight_magic);
    word(highlight.width);
    word(highlight.height);
    bytes.insert(bytes.end(), highlight.alpha.begin(), highlight.alpha.end());
    return bytes;
}

std::variant<Highlight, HighlightFileError> read_highlight_bytes(std::span<const std::uint8_t> bytes) {
    // Must come first, since the checks below index up to bytes[5].
    if (bytes.size() < highlight_header_size) {
        return HighlightFileError{"length " + std::to_string(bytes.size()) +
                                  " bytes, shorter than the 6-byte highlight header"};
    }
    if (bytes[0] != 0x00 || bytes[1] != highlight_magic) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "magic %02X %02X, expected 00 89", bytes[0], bytes[1]);
        return HighlightFileError{buf};
    }
    Highlight h;
    h.width = bytes[2] | (bytes[3] << 8);
    h.height = bytes[4] | (bytes[5] << 8);
    // Multiplied as size_t because 65535 x 65535 does not fit an int. A 0 x 0 highlight is valid
    // and is exactly the 6 header bytes.
    const std::size_t expected =
        highlight_header_size + static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height);
    if (bytes.size() != expected) {
        return HighlightFileError{"length " + std::to_string(bytes.size()) + " bytes, expected " +
                                  std::to_string(expected) + " for " + std::to_string(h.width) + " x " +
                                  std::to_string(h.height)};
    }
    h.alpha.assign(bytes.begin() + static_cast<std::ptrdiff_t>(highlight_header_size), bytes.end());
    return h;
}

std::variant<Highlight, HighlightFileError> read_highlight_file(const std::filesystem::path& path) {
    // The largest highlight a glass can have: 65535 x 65535 bytes is never
    // made (a glass has at most 2^24 pixels), so a longer file is refused
    // without reading it.
    constexpr std::uintmax_t largest = highlight_header_size + (std::uintmax_t{1} << 24);
    std::error_code ec;
    // The error_code overload reports a missing file here instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        return HighlightFileError{"cannot read: " + ec.message()};
    }
    if (size > largest) {
        return HighlightFileError{"length " + std::to_string(size) + " bytes, more than any highlight holds"};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return HighlightFileError{"cannot open for reading"};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that became shorter after its size was taken. An empty file passes with zero
    // bytes and is refused by the header check.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        return HighlightFileError{"cannot read all of it"};
    }
    return read_highlight_bytes(bytes);
}

// Only the last extension is split off, so "a.b.bin" becomes "a.b.highlight.bin"; the folder part
// is kept.
std::filesystem::path highlight_path(const std::filesystem::path& glass_file) {
    std::filesystem::path out = glass_file;
    const std::string extension = glass_file.extension().string();
    out.replace_filename(glass_file.stem().string() + ".highlight" + extension);
    return out;
}

}  // namespace glass
