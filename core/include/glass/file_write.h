#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace glass {

// Writes the bytes to `target` so that a failed or interrupted write never
// destroys an earlier file and never leaves a temporary file behind:
// - a new or existing regular file is written to a temporary file beside it
//   (unnamed where the system allows, so an interruption discards it) and
//   renamed into place, keeping the earlier file's mode;
// - a symbolic link is followed and the file it names is replaced, the link
//   stays;
// - a file with several hard links, or one in a folder that forbids new
//   files, is written in place (its space is reserved first, so a full disk
//   or a file-size limit fails before the first byte changes);
// - a FIFO or a device is written as it is, opened for writing only; a FIFO
//   that no program opens for reading within two seconds is an error, never
//   a hang.
// Throws GlassError with one line naming the path and the reason, for
// example "'out/' is a folder" or "cannot write 'x.bin': File too large".
void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// One file of several that are written together.
struct FileBytes {
    std::filesystem::path target;
    std::span<const std::uint8_t> bytes;
};

// Writes the files as write_file_atomically writes each, so that a failure
// leaves none of them changed where the system allows: first every file's
// bytes are written in full to an unnamed file beside it, and every FIFO or
// device is opened; only then are they put in place, in order. A file with
// several hard links, or in a folder that offers no unnamed files, is
// written in its turn, and only then can a failure leave the files before it
// written.
void write_files_atomically(std::span<const FileBytes> files);

}  // namespace glass
