#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Diagnostic.h"

namespace formulary {

// Scene files on disk, read and written so that a careless or hostile path can neither
// hang a tool nor lose a file.

// A regular file open for reading, closed when its last holder lets it go: a compiled
// scene keeps its file open to read each page's content when the page is first shown.
class ReadableFile {
public:
    ReadableFile(int fd, std::size_t size) : fd_(fd), size_(size) {}
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ~ReadableFile();

    std::size_t size() const { return size_; }  // when it was opened
    int descriptor() const { return fd_; }
    // Fills `bytes` from `offset` on; false if the file ends first or cannot be read.
    bool read_at(std::size_t offset, std::span<char> bytes) const;

private:
    int fd_;
    std::size_t size_;
};

// Opens the file at `path` for reading. Anything but a regular file is refused without
// being opened for reading (a FIFO with no writer would block, a device could stream for
// ever), and it is opened without blocking. A refusal says why: no such file, permission
// denied, a loop of symbolic links, a directory, a device.
Result<std::shared_ptr<const ReadableFile>> open_scene_file(const std::string& path);

// The text of the file at `path`, read whole into one buffer of its size. Anything but a
// regular file is refused without being read (a FIFO with no writer would block, a device
// could stream for ever), and so is a file larger than `max_bytes`. A refusal says why:
// no such file, permission denied, a loop of symbolic links, a directory, a device.
Result<std::string> read_scene_text(const std::string& path, std::size_t max_bytes);
// The same for a file opened already, named `where` in a refusal; read from where it is.
Result<std::string> read_scene_text(const ReadableFile& file, const std::string& where,
                                    std::size_t max_bytes);

// Replaces the file at `path` with `text`, whole or not at all: the text goes to a new
// file beside it, which is synced, closed and renamed over it. A path that holds anything
// but a regular file (a directory, a device, a symbolic link) is refused, and any failure
// (a full disk) leaves what was at `path` untouched. Returns the problem, if any.
std::optional<Diagnostic> replace_file(const std::string& path, std::string_view text);

}  // namespace formulary
