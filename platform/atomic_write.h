#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace tavrin {

// Writes bytes to path, replacing any file there atomically: they go to a temporary file of a
// short name in the same folder, are synced and renamed over the target. A replaced regular file
// keeps its permission bits (and its owner and group where the process may set them). On failure
// the target is left as it was, no temporary file remains, and ec holds the cause (errno values:
// ENOSPC for a full disk, EROFS or EACCES for a folder that cannot be written, ENAMETOOLONG).
// A path that names something other than a file is never replaced: a FIFO or a device (the
// standard output, /dev/null) is written into as it is, a FIFO nobody reads is refused (ENXIO),
// and a folder is refused (EISDIR).
bool writeFileAtomically(std::span<const std::uint8_t> bytes, const std::filesystem::path& path,
                         std::error_code& ec);

// Why a write failed, as a short phrase for the user ("the disk is full", "the folder is
// read-only", "the name is too long for the folder"), else the system's message in lower case.
std::string writeFailureText(const std::error_code& ec);

}  // namespace tavrin
