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
// - a FIFO or a device is written as it is.
// Throws GlassError with one line naming the path and the reason, for
// example "'out/' is a folder" or "cannot write 'x.bin': File too large".
void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace glass
