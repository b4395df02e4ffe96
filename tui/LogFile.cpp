#include "tui/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace formulary::tui {
namespace {

constexpr const char* log_name = "formulary.log";
constexpr int file_flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;

bool set(const char* value) {
    return value != nullptr && *value != '\0';
}

std::string reason(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Makes the folders down to `folder` that are missing, each private to the user.
bool make_folders(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return true;
    }
    std::string partial;
    for (const auto& part : folder) {
        partial = (std::filesystem::path(partial) / part).string();
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// A folder fit for the log: a real folder (not a link to one), the user's, that no one
// else may enter. Opened, so that what is checked is what is used.
int private_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// formulary.log in `folder`, opened there without following a link, and only if it is a
// file of the user's.
int log_in(int folder) {
    int fd = ::openat(folder, log_name, file_flags | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

}  // namespace

std::string default_log_path(const char* xdg_state_home, const char* home) {
    if (set(xdg_state_home)) {
        return std::string(xdg_state_home) + "/formulary/" + log_name;
    }
    if (set(home)) {
        return std::string(home) + "/.local/state/formulary/" + log_name;
    }
    return {};
}

std::unique_ptr<LogFile> LogFile::open(const std::string& requested,
                                       const std::string& default_path,
                                       const std::string& temporary) {
    std::unique_ptr<LogFile> log(new LogFile());
    const std::string& wanted = requested.empty() ? default_path : requested;
    if (!wanted.empty()) {
        // A file the reader named is opened as named, as a shell would; the default place is
        // the app's own, where a link has no business.
        int flags = requested.empty() ? file_flags | O_NOFOLLOW : file_flags;
        if (make_folders(std::filesystem::path(wanted).parent_path()) &&
            (log->fd_ = ::open(wanted.c_str(), flags, 0600)) >= 0) {
            log->path_ = wanted;
            return log;
        }
        log->fell_back_ = reason(wanted);
    } else {
        log->fell_back_ = "neither XDG_STATE_HOME nor HOME is set";
    }

    std::string folder = temporary + "/formulary-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        log->failure_ = reason(folder);
        return log;
    }
    int fd = private_folder(folder);
    int file = fd >= 0 ? log_in(fd) : -1;
    if (file < 0) {
        // The name is taken by something that is not the user's private folder, or holds
        // something that is not their log: a fresh folder, which no one can have foreseen.
        if (fd >= 0) {
            ::close(fd);
        }
        std::string fresh = folder + "-XXXXXX";
        if (::mkdtemp(fresh.data()) == nullptr || (fd = private_folder(fresh)) < 0 ||
            (file = log_in(fd)) < 0) {
            log->failure_ = reason(fresh);
            if (fd >= 0) {
                ::close(fd);
            }
            return log;
        }
        folder = fresh;
    }
    ::close(fd);
    log->fd_ = file;
    log->path_ = folder + "/" + log_name;
    return log;
}

std::unique_ptr<LogFile> open_log(const std::string& requested) {
    const char* temporary = std::getenv("TMPDIR");
    return LogFile::open(requested,
                         default_log_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")),
                         set(temporary) ? temporary : "/tmp");
}

LogFile::~LogFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void LogFile::write(std::string_view line) {
    if (fd_ < 0) {
        return;
    }
    std::string whole(line);
    whole += '\n';
    const char* bytes = whole.data();
    std::size_t left = whole.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, bytes, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (failure_.empty()) {
                failure_ = reason(path_);
            }
            return;
        }
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace formulary::tui
