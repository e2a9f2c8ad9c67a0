#include "files/file_identity.h"

#include <sys/stat.h>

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
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(name, error);
    return (error ? name.lexically_normal() : resolved).string();
}

std::string resolved_identity(const fs::path& resolved) {
    struct stat info {};
    if (::stat(resolved.c_str(), &info) == 0) {
        return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    return resolved.string();
}

void FileRoles::add_input(const fs::path& path, const std::string& role) {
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

}  // namespace glass
