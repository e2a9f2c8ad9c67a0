/*
 * Opens, reads and checks text and binary input, with every refusal or failure reported as a
 * GlassError. open_regular_file screens what the path names before handing out a stream;
 * read_whole_stream then pulls the bytes under a size limit. The text readers add a UTF-8 check on
 * top, while read_file_bytes returns the bytes as they are. MappedUtf8File takes the same steps
 * but prefers a memory mapping and falls back to read_whole_stream, and text_lines splits checked
 * text for read_command_lines.
 */
#include "files/text_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "glass/errors.h"
#include "support/utf8.h"

namespace glass {

OpenedFile open_regular_file(const std::filesystem::path& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = std::strerror(errno);
        return nullptr;
    }
    // The checks use the descriptor already open, so they describe the very file that will be read
    // even if the path is replaced meanwhile.
    struct stat info {};
    const char* kind = nullptr;
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISFIFO(info.st_mode)) {
        kind = "a FIFO";
    } else if (S_ISCHR(info.st_mode)) {
        kind = "a character device";
    } else if (S_ISBLK(info.st_mode)) {
        kind = "a block device";
    } else if (S_ISSOCK(info.st_mode)) {
        kind = "a socket";
    } else if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        kind = "something else";
    } else if (const int flags = ::fcntl(fd, F_GETFL);
               flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        problem = std::strerror(errno);
    } else if (std::FILE* file = ::fdopen(fd, "rb")) {
        // From here the stream owns the descriptor and closes it. Every other branch falls through
        // to the close below, with its reason already in `problem` or `kind`.
        return OpenedFile(file);
    } else {
        problem = std::strerror(errno);
    }
    if (kind != nullptr) {
        problem = std::string("it is ") + kind + ", not a regular file";
    }
    ::close(fd);
    return nullptr;
}

namespace {

[[noreturn]] void refuse_size(std::string_view name, std::uintmax_t size, std::size_t max_bytes) {
    throw GlassError("'" + std::string(name) + "' is " + std::to_string(size) + " bytes; at most " +
                     std::to_string(max_bytes) + " bytes are read");
}

[[noreturn]] void refuse_stream(std::string_view name, std::size_t max_bytes) {
    throw GlassError("'" + std::string(name) + "' holds more than " + std::to_string(max_bytes) +
                     " bytes; at most " + std::to_string(max_bytes) + " bytes are read");
}

// What the stream holds from its position to its end, read straight into the
// container. A regular file larger than max_bytes is refused before a byte is
// read; any other stream once it has given more than max_bytes.
template <class Bytes>
Bytes read_whole_stream(std::FILE* file, std::string_view name, std::size_t max_bytes) {
    // The size only picks the first buffer; the loop alone decides where the stream ends, so a
    // file that grows after fstat is still read to its end or refused at the limit.
    struct stat info {};
    std::size_t capacity = std::size_t{1} << 16;
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        const auto size = static_cast<std::uintmax_t>(info.st_size);
        if (size > max_bytes) {
            refuse_size(name, size, max_bytes);
        }
        // The extra byte lets the first fread come back short and so prove the end: a 10-byte file
        // gets an 11-byte buffer, reads 10 and stops without growing it.
        capacity = static_cast<std::size_t>(size) + 1;
    }
    Bytes text(std::min(capacity, max_bytes + 1), 0);
    std::size_t length = 0;
    for (;;) {
        const std::size_t got = std::fread(text.data() + length, 1, text.size() - length, file);
        length += got;
        // fread returns less than asked only at the end or on an error; ferror below tells the two
        // apart.
        if (length < text.size()) {
            break;
        }
        if (length > max_bytes) {
            refuse_stream(name, max_bytes);
        }
        // The cap of max_bytes + 1 leaves room for the one byte that proves an excess. With a
        // limit of 100000, a pipe's buffer goes from 65536 to 100001, and filling that is refused.
        text.resize(std::min(text.size() * 2, max_bytes + 1));
    }
    text.resize(length);
    if (std::ferror(file)) {
        // Saved first, since building the message allocates and may change errno.
        const int code = errno;
        throw GlassError("cannot read '" + std::string(name) + "': " + std::strerror(code));
    }
    return text;
}

template <class Bytes>
Bytes read_whole_file(const std::filesystem::path& path, std::size_t max_bytes) {
    std::string problem;
    const OpenedFile file = open_regular_file(path, problem);
    if (!file) {
        throw GlassError("cannot open '" + path.string() + "': " + problem);
    }
    return read_whole_stream<Bytes>(file.get(), path.string(), max_bytes);
}

}  // namespace

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path, std::size_t max_bytes) {
    return read_whole_file<std::vector<std::uint8_t>>(path, max_bytes);
}

namespace {

void check_utf8(std::string_view name, std::string_view text) {
    // Tested before the general check, which would report such a file only as a bad byte at offset
    // 0, because neither 0xff nor 0xfe can occur in UTF-8.
    if (text.starts_with("\xff\xfe") || text.starts_with("\xfe\xff")) {
        throw GlassError("'" + std::string(name) +
                         "' is UTF-16 text (it starts with a UTF-16 byte-order mark); save it as UTF-8");
    }
    if (const std::size_t bad = invalid_utf8_offset(text); bad != std::string_view::npos) {
        // Only the fixed words, one byte and one offset go in here, about 60 characters at the
        // longest; the name, which has no length limit, is joined on as a string.
        char where[80];
        std::snprintf(where, sizeof where, " is not UTF-8 text (byte 0x%02x at offset %zu)",
                      static_cast<unsigned char>(text[bad]), bad);
        throw GlassError("'" + std::string(name) + "'" + where);
    }
}

}  // namespace

std::string read_utf8_file(const std::filesystem::path& path, std::size_t max_bytes) {
    std::string text = read_whole_file<std::string>(path, max_bytes);
    check_utf8(path.string(), text);
    return text;
}

std::string read_utf8_stream(std::FILE* stream, std::string_view name, std::size_t max_bytes) {
    std::string text = read_whole_stream<std::string>(stream, name, max_bytes);
    check_utf8(name, text);
    return text;
}

std::vector<std::string> text_lines(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line end that closes the text leaves start at its size, so "a\n" gives one line and empty
    // text gives none.
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CRLF is stepped over as a pair, or it would add an empty line: in "a\r\nb" the end is 1
        // and the next start 3. In "a\n\nb" each LF counts alone and the middle line is empty.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> read_command_lines(const std::string& file) {
    if (file.empty() || file == "-") {
        return text_lines(read_utf8_stream(stdin, "standard input"));
    }
    return text_lines(read_utf8_file(file));
}

MappedUtf8File::MappedUtf8File(const std::filesystem::path& path, std::size_t max_bytes) {
    std::string problem;
    const OpenedFile file = open_regular_file(path, problem);
    if (!file) {
        throw GlassError("cannot open '" + path.string() + "': " + problem);
    }
    const int fd = ::fileno(file.get());
    struct stat info {};
    if (::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        refuse_size(path.string(), static_cast<std::uintmax_t>(info.st_size), max_bytes);
    }
    // A failed fstat leaves the zeroed size, which leads to the reading path as an empty file
    // does.
    if (info.st_size > 0) {
        // Populated at once: one call instead of a page fault per 4 KB.
        void* mapping = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ,
                               MAP_PRIVATE | MAP_POPULATE, fd, 0);
        // A failed mapping is no error yet. A folder, for instance, ends up in read_whole_stream,
        // which reports the system's reason.
        if (mapping != MAP_FAILED) {
            mapping_ = mapping;
            mapped_size_ = static_cast<std::size_t>(info.st_size);
        }
    }
    try {
        if (mapping_ != nullptr) {
            text_ = std::string_view(static_cast<const char*>(mapping_), mapped_size_);
        } else {
            copy_ = read_whole_stream<std::string>(file.get(), path.string(), max_bytes);
            // The view points into this object's own string, so it would dangle in a copy; the
            // deleted copy operations prevent that.
            text_ = copy_;
        }
        check_utf8(path.string(), text_);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the mapping must
        // be released here.
        if (mapping_ != nullptr) {
            ::munmap(mapping_, mapped_size_);
        }
        throw;
    }
}

MappedUtf8File::~MappedUtf8File() {
    if (mapping_ != nullptr) {
        ::munmap(mapping_, mapped_size_);
    }
}

}  // namespace glass
