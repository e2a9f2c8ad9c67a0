#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace glass {

// Offset of the first byte that breaks strict UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), or std::string_view::npos.
std::size_t invalid_utf8_offset(std::string_view text);

// The whole file as text, checked to be strict UTF-8. Throws GlassError:
// "cannot open '{path}': {reason}", "cannot read '{path}': {reason}" or
// "'{path}' is not UTF-8 text (byte 0x.. at offset N)".
std::string read_utf8_file(const std::filesystem::path& path);

// A whole file of strict UTF-8 text, mapped read-only for as long as the
// object lives instead of copied, which makes loading the 4 MB pattern several
// times faster. Files that cannot be mapped (pipes, empty files) are read.
// Throws GlassError with the messages of read_utf8_file. For data files that
// nothing rewrites while they are open: a mapped file must not shrink.
class MappedUtf8File {
public:
    explicit MappedUtf8File(const std::filesystem::path& path);
    ~MappedUtf8File();
    MappedUtf8File(const MappedUtf8File&) = delete;
    MappedUtf8File& operator=(const MappedUtf8File&) = delete;

    std::string_view text() const { return text_; }

private:
    void* mapping_ = nullptr;
    std::size_t mapped_size_ = 0;
    std::string copy_;
    std::string_view text_;
};

// The whole file as bytes. Throws GlassError: "cannot open '{path}': {reason}"
// or "cannot read '{path}': {reason}".
std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path);

}  // namespace glass
