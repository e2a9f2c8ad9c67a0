/*
 * Loads files from disk as raw bytes or as text that must be well-formed UTF-8, and throws
 * GlassError naming the path when a file can't be opened, read or accepted. One template reads the
 * data into either a byte vector or a string, and the text loaders then run the UTF-8 scan over
 * the result. The mapped variant tries mmap first and falls back to that same reader, so its text
 * view has one meaning whichever way the bytes arrived. Its mapping is released by the destructor,
 * or by the constructor itself when validation throws.
 */
#include "glass/text_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "glass/errors.h"

namespace glass {

// Returns the offset of the lead byte of the first ill-formed sequence, not of the byte that broke
// it: for 'a', 0xE2, '(' the result is 1. Valid text, including empty text, gives npos.
std::size_t invalid_utf8_offset(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Plain ASCII, 32 bytes and then eight at a time.
        if (i + 32 <= n) {
            std::uint64_t words[4];
            // memcpy keeps the load legal at any alignment, since i can stop at any offset after a
            // multi-byte character.
            std::memcpy(words, s + i, 32);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
                i += 32;
                continue;
            }
        }
        std::uint64_t word;
        if (i + 8 <= n && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        // These bounds apply to the second byte only; later bytes always use 0x80 to 0xBF.
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        // Lead bytes outside the three ranges leave len at 0 and are rejected: stray continuation
        // bytes, 0xC0 and 0xC1 (overlong forms of ASCII), and 0xF5 upwards (beyond U+10FFFF).
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above
            // 0x9F would be a surrogate. The four-byte case likewise excludes overlong forms after
            // 0xF0 and values past U+10FFFF after 0xF4.
            if (c == 0xE0) {
                lo = 0xA0;
            } else if (c == 0xED) {
                hi = 0x9F;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) {
                lo = 0x90;
            } else if (c == 0xF4) {
                hi = 0x8F;
            }
        }
        // The length test comes first, so a sequence cut off by the end of the text fails without
        // reading past it.
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            const unsigned char b = s[i + k];
            ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        }
        if (!ok) {
            return i;
        }
        i += len;
    }
    return std::string_view::npos;
}

namespace {

// The whole file, read straight into the container, growing it when the file
// is longer than its size said (or its size is unknown).
template <class Bytes>
Bytes read_whole_file(const std::filesystem::path& path) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    errno = 0;
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        const int code = errno;
        throw GlassError("cannot open '" + path.string() + "': " + std::strerror(code));
    }
    std::error_code ec;
    const std::uintmax_t expected = std::filesystem::file_size(path, ec);
    // The extra byte lets a file of the expected size end in one pass: 10 bytes go into a buffer
    // of 11, and the short count stops the loop without growing. It also keeps the size above
    // zero, which the doubling below needs.
    Bytes text(ec ? std::size_t{1} << 16 : static_cast<std::size_t>(expected) + 1, 0);
    std::size_t length = 0;
    for (;;) {
        const std::size_t got = std::fread(text.data() + length, 1, text.size() - length, file.get());
        length += got;
        // A short count means end of file or an error; ferror tells them apart after the loop.
        if (length < text.size()) {
            break;
        }
        text.resize(text.size() * 2);
    }
    text.resize(length);
    if (std::ferror(file.get())) {
        const int code = errno;
        throw GlassError("cannot read '" + path.string() + "': " + std::strerror(code));
    }
    return text;
}

}  // namespace

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path) {
    return read_whole_file<std::vector<std::uint8_t>>(path);
}

namespace {

void check_utf8(const std::filesystem::path& path, std::string_view text) {
    if (const std::size_t bad = invalid_utf8_offset(text); bad != std::string_view::npos) {
        // The message needs at most 61 characters even with a 20-digit offset, so it is not
        // truncated.
        char where[80];
        std::snprintf(where, sizeof where, " is not UTF-8 text (byte 0x%02x at offset %zu)",
                      static_cast<unsigned char>(text[bad]), bad);
        throw GlassError("'" + path.string() + "'" + where);
    }
}

}  // namespace

std::string read_utf8_file(const std::filesystem::path& path) {
    std::string text = read_whole_file<std::string>(path);
    check_utf8(path, text);
    return text;
}

MappedUtf8File::MappedUtf8File(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        throw GlassError("cannot open '" + path.string() + "': " + std::strerror(code));
    }
    struct stat info {};
    // mmap rejects a length of zero, and pipes or devices have no usable size, so those go to the
    // copying reader.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        // Populated at once: one call instead of a page fault per 4 KB.
        void* mapping = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ,
                               MAP_PRIVATE | MAP_POPULATE, fd, 0);
        // A failed mapping is not an error here; mapping_ stays null and selects the fallback
        // below.
        if (mapping != MAP_FAILED) {
            mapping_ = mapping;
            mapped_size_ = static_cast<std::size_t>(info.st_size);
        }
    }
    ::close(fd);
    // The destructor does not run for an object whose constructor throws, so the mapping has to be
    // released here. Closing the descriptor beforehand is fine, as a mapping outlives it.
    try {
        if (mapping_ != nullptr) {
            text_ = std::string_view(static_cast<const char*>(mapping_), mapped_size_);
        } else {
            copy_ = read_whole_file<std::string>(path);
            // The view points into copy_, which must not be modified while text_ is in use.
            text_ = copy_;
        }
        check_utf8(path, text_);
    } catch (...) {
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
