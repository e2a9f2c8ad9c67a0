/*
 * Gives a file one text key whichever name it is reached by, uses the keys to keep outputs off
 * inputs and off each other, and compares a file's content with given bytes. FileRoles checks only
 * when an output is added, so inputs have to be recorded first. A missing file's key turns from a
 * path into device and inode once it is created, so keys to be compared must be taken on the same
 * side of that moment.
 */
#include "files/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace glass {

namespace fs = std::filesystem;

std::string file_identity(const fs::path& path) {
    std::error_code error;
    fs::path name = fs::absolute(path, error);
    if (error) {
        name = path;
    }
    // A dangling link is written through to the name it holds: follow it as
    // far as links go (the system's own limit is 40).
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (::stat(name.c_str(), &info) == 0) {
            return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
        }
        if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            break;
        }
        const fs::path target = fs::read_symlink(name, error);
        if (error) {
            break;
        }
        // A relative target counts from the link's own folder: "/work/out.c" linking to
        // "gen/lens.c" leads to "/work/gen/lens.c".
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(name, error);
    return (error ? name.lexically_normal() : resolved).string();
}

std::string resolved_identity(const fs::path& resolved) {
    struct stat info {};
    if (::stat(resolved.c_str(), &info) == 0) {
        // Must be spelt as in file_identity, or keys from the two would not match.
        return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    return resolved.string();
}

void FileRoles::add_input(const fs::path& path, const std::string& role) {
    // A file added again under another name keeps its first role.
    inputs_.try_emplace(file_identity(path), role);
}

std::optional<std::string> FileRoles::add_output(const fs::path& path, const std::string& role) {
    return add_output_identity(file_identity(path), role);
}

std::optional<std::string> FileRoles::add_output_identity(const std::string& identity,
                                                          const std::string& role) {
    if (const auto input = inputs_.find(identity); input != inputs_.end()) {
        return "is " + input->second + ": an output never replaces an input";
    }
    const auto [output, added] = outputs_.try_emplace(identity, role);
    if (!added) {
        return "would replace " + output->second;
    }
    return std::nullopt;
}

bool file_holds(const fs::path& path, std::string_view bytes) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode) ||
        static_cast<std::uint64_t>(before.st_size) != bytes.size()) {
        return false;
    }
    // O_NONBLOCK keeps the open from hanging if a FIFO took the file's place after the stat; fstat
    // then checks what was really opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat opened {};
    bool same = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size == before.st_size;
    std::array<char, 65536> chunk;
    std::size_t at = 0;
    while (same && at < bytes.size()) {
        const ssize_t got = ::read(fd, chunk.data(), std::min(chunk.size(), bytes.size() - at));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of file here means the file shrank after its size was taken.
        if (got <= 0) {
            same = false;
            break;
        }
        same = std::memcmp(chunk.data(), bytes.data() + at, static_cast<std::size_t>(got)) == 0;
        at += static_cast<std::size_t>(got);
    }
    // A file that grew while it was read holds more than the bytes.
    if (same) {
        char more = 0;
        same = ::read(fd, &more, 1) == 0;
    }
    ::close(fd);
    return same;
}

}  // namespace glass
