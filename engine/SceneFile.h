#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Diagnostic.h"

namespace formulary {

// Scene files on disk, read and written so that a careless or hostile path can neither
// hang a tool nor lose a file.

// The text of the file at `path`, read whole into one buffer of its size. Anything but a
// regular file is refused without being read (a FIFO with no writer would block, a device
// could stream for ever), and so is a file larger than `max_bytes`. A refusal says why:
// no such file, permission denied, a loop of symbolic links, a directory, a device.
Result<std::string> read_scene_text(const std::string& path, std::size_t max_bytes);

// Replaces the file at `path` with `text`, whole or not at all: the text goes to a new
// file beside it, which is synced, closed and renamed over it. A path that holds anything
// but a regular file (a directory, a device, a symbolic link) is refused, and any failure
// (a full disk) leaves what was at `path` untouched. Returns the problem, if any.
std::optional<Diagnostic> replace_file(const std::string& path, std::string_view text);

}  // namespace formulary
