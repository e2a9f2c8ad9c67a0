#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glass {

// The largest text input any reader takes: command files and standard input
// of glassgen, SVG files and the pattern file. 16 MiB is four times the
// shipped pattern and far beyond any outline the field limits let through.
inline constexpr std::size_t max_text_input_bytes = std::size_t{16} << 20;

// The largest binary input read whole (PNG pictures).
inline constexpr std::size_t max_binary_input_bytes = std::size_t{256} << 20;

// Closes a file opened by open_regular_file.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenedFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for reading only when it is a regular file (or a folder,
// whose read then fails with "Is a directory"). It is opened without
// blocking, so a FIFO or a device answers at once instead of waiting for a
// writer, checked, and only then read normally. On failure gives null and
// sets `problem` to the reason without the path: the system's ("No such file
// or directory") or "it is a FIFO, not a regular file" (likewise a character
// device, a block device, a socket).
OpenedFile open_regular_file(const std::filesystem::path& path, std::string& problem);

// The whole file as text, checked to be strict UTF-8. Throws GlassError:
// "cannot open '{path}': {reason}" (also for anything but a regular file), "cannot read '{path}': {reason}",
// "'{path}' is N bytes; at most M bytes are read" (a regular file, before it
// is read), "'{path}' holds more than M bytes; ..." (a pipe or device, once
// it gave more), "'{path}' is UTF-16 text (...); save it as UTF-8" or
// "'{path}' is not UTF-8 text (byte 0x.. at offset N)".
std::string read_utf8_file(const std::filesystem::path& path, std::size_t max_bytes = max_text_input_bytes);

// The same for what an open stream holds (standard input); `name` stands for
// the path in the messages.
std::string read_utf8_stream(std::FILE* stream, std::string_view name,
                             std::size_t max_bytes = max_text_input_bytes);

// A whole file of strict UTF-8 text, mapped read-only for as long as the
// object lives instead of copied, which makes loading the 4 MB pattern several
// times faster. Files that cannot be mapped (pipes, empty files) are read.
// Throws GlassError with the messages of read_utf8_file. For data files that
// nothing rewrites while they are open: a mapped file must not shrink.
class MappedUtf8File {
public:
    explicit MappedUtf8File(const std::filesystem::path& path, std::size_t max_bytes = max_text_input_bytes);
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

// The lines of a command file: a UTF-8 byte-order mark at the start is
// dropped, and LF, CRLF and CR each end a line; a line end at the very end
// adds no empty line. Blank lines are kept, so a line's index + 1 is its
// number in the file.
std::vector<std::string> text_lines(std::string_view text);

// The lines (text_lines) of a command file, or of standard input when `file`
// is empty or "-": strict UTF-8, at most max_text_input_bytes. Throws
// GlassError with the messages of read_utf8_file.
std::vector<std::string> read_command_lines(const std::string& file);

// The whole file as bytes. Throws GlassError: "cannot open '{path}': {reason}",
// "cannot read '{path}': {reason}" or the size messages of read_utf8_file.
std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path,
                                          std::size_t max_bytes = max_binary_input_bytes);

}  // namespace glass
