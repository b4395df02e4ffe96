#include "engine/SceneFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/Quoting.h"

namespace formulary {
namespace {

// Why a call on the file failed, from its errno, for "cannot open the file: ...".
std::string reason(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case EACCES:
        case EPERM:
            return "permission denied";
        case ELOOP:
            return "too many levels of symbolic links (a loop?)";
        case ENOTDIR:
            return "a part of its path is not a directory";
        case ENAMETOOLONG:
            return "its name is too long";
        default:
            return std::strerror(error);
    }
}

// What a file that is not a regular file is.
std::string what_it_is(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe (FIFO)";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    return "not a file";
}

std::string not_regular(mode_t mode) {
    return "it is " + what_it_is(mode) + ", not a regular file";
}

std::string too_large(std::size_t size, std::size_t max_bytes) {
    return "the scene is " + std::to_string(size) + " bytes, more than the limit of " +
           std::to_string(max_bytes);
}

// A file descriptor closed when it goes, for the paths that give up early.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // Gives the descriptor up to another owner.
    void release() { fd_ = -1; }
    // Closes it now, for a caller that must know whether closing worked.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Fills `text`, sized to the file, then reads on in case the file grew since its size was
// taken, up to one chunk past `most`; false on an error, with errno set.
bool read_all(int fd, std::string& text, std::size_t most) {
    std::size_t filled = 0;
    while (filled < text.size()) {
        ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            text.resize(filled);  // it shrank
            return true;
        }
        filled += static_cast<std::size_t>(got);
    }
    char more[4096];
    while (text.size() <= most) {
        ssize_t got = ::read(fd, more, sizeof more);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        text.append(more, static_cast<std::size_t>(got));
    }
    return true;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace

ReadableFile::~ReadableFile() {
    ::close(fd_);
}

bool ReadableFile::read_at(std::size_t offset, std::span<char> bytes) const {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t got = ::pread(fd_, bytes.data() + filled, bytes.size() - filled,
                              static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

Result<std::shared_ptr<const ReadableFile>> open_scene_file(const std::string& path) {
    auto refused = [&](std::string what) {
        return std::vector<Diagnostic>{{escaped(path), std::move(what)}};
    };
    // The kind of file is known before it is opened: opening a FIFO for reading waits for
    // a writer, and opening a device can have effects of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return refused("cannot open the file: " + reason(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return refused("cannot open the file: " + not_regular(info.st_mode));
    }
    // Without blocking all the same, and checked again, in case the path changed between.
    OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return refused("cannot open the file: " + reason(errno));
    }
    if (::fstat(file.get(), &info) != 0) {
        return refused("cannot open the file: " + reason(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return refused("cannot open the file: " + not_regular(info.st_mode));
    }
    const int fd = file.get();
    file.release();
    return std::shared_ptr<const ReadableFile>(
        new ReadableFile(fd, static_cast<std::size_t>(info.st_size)));
}

Result<std::string> read_scene_text(const std::string& path, std::size_t max_bytes) {
    auto opened = open_scene_file(path);
    if (!opened.ok()) {
        return opened.problems();
    }
    return read_scene_text(*opened.value(), escaped(path), max_bytes);
}

Result<std::string> read_scene_text(const ReadableFile& file, const std::string& where,
                                    std::size_t max_bytes) {
    auto refused = [&](std::string what) { return std::vector<Diagnostic>{{where, what}}; };
    if (file.size() > max_bytes) {
        return refused(too_large(file.size(), max_bytes));
    }
    std::string text(file.size(), '\0');
    if (!read_all(file.descriptor(), text, max_bytes)) {
        return refused("cannot read the file: " + reason(errno));
    }
    if (text.size() > max_bytes) {
        return refused(too_large(text.size(), max_bytes));
    }
    return text;
}

std::optional<Diagnostic> replace_file(const std::string& path, std::string_view text) {
    const std::string where = escaped(path);
    auto failed = [&](std::string what) { return Diagnostic{where, std::move(what)}; };
    struct stat old {};
    const bool exists = ::lstat(path.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        return failed("cannot write the file: " + reason(errno));
    }
    if (exists && !S_ISREG(old.st_mode)) {
        return failed("cannot write the file: " + not_regular(old.st_mode));
    }
    // A new file in the same directory, so that the rename cannot cross file systems.
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    std::string temporary = directory + "/." + path.substr(slash + 1) + ".XXXXXX";
    OpenFile file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) {
        return failed("cannot write the file: cannot create a file beside it: " +
                      (errno == ENOENT ? std::string("no such directory") : reason(errno)));
    }
    auto give_up = [&](const char* step) {
        std::string why = reason(errno);
        ::unlink(temporary.c_str());
        return failed(std::string("cannot write the file: ") + step + ": " + why);
    };
    // The mode the file had, or the one a new file gets. Reading the umask sets it, which
    // is safe only because the tools that write files run one thread.
    mode_t mode = old.st_mode & 07777;
    if (!exists) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(file.get(), mode) != 0) {
        return give_up("setting its mode");
    }
    if (!write_all(file.get(), text)) {
        return give_up("writing");
    }
    if (::fsync(file.get()) != 0) {
        return give_up("syncing");
    }
    if (!file.close()) {
        return give_up("closing");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return give_up("renaming");
    }
    // The rename itself lasts once the directory is synced. The file is in place already,
    // so a directory that cannot be synced (some file systems refuse) is no failure.
    OpenFile folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) {
        ::fsync(folder.get());
    }
    return std::nullopt;
}

}  // namespace formulary
