#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace glass {

// What a name stands for on the file system, so that two names of one file
// compare equal: "device:inode" of a file that exists (symbolic links
// followed), else the absolute path with its existing folders and links
// resolved ("/work/out/lens.c"). Never throws.
std::string file_identity(const std::filesystem::path& path);

// file_identity of a path already absolute with its folders and links
// resolved: one stat.
std::string resolved_identity(const std::filesystem::path& resolved);

// Whether `path` is a regular file holding exactly `bytes`. Only a regular
// file of that very size is opened (for reading, without waiting), so a FIFO,
// a device or a file of another size costs one stat and is never read.
// Never throws.
bool file_holds(const std::filesystem::path& path, std::string_view bytes);

// The files one run reads and writes, compared by file_identity: no output
// may be one of the inputs or an earlier output. Each check is a hash
// lookup, so a run of many files stays linear.
class FileRoles {
public:
    // Records a file the run reads, described as `role` ("the recipe 'r.json'").
    void add_input(const std::filesystem::path& path, const std::string& role);

    // Records a file the run writes, or says why it must not be written,
    // to follow its name: "is the recipe 'r.json': an output never replaces
    // an input", "would replace the C source".
    std::optional<std::string> add_output(const std::filesystem::path& path, const std::string& role);
    std::optional<std::string> add_output_identity(const std::string& identity, const std::string& role);

private:
    std::unordered_map<std::string, std::string> inputs_;
    std::unordered_map<std::string, std::string> outputs_;
};

}  // namespace glass
