#include "session/FileStorage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace formulary {

Storage::Read FileStorage::read(const std::string& key) {
    const std::filesystem::path file = folder_ / key;
    std::error_code failed;
    if (!std::filesystem::exists(file, failed)) {
        // A folder that is missing, or is a file, holds nothing yet; a write says what is wrong.
        bool absent = !failed || failed == std::errc::no_such_file_or_directory ||
                      failed == std::errc::not_a_directory;
        return {std::nullopt, absent ? "" : file.string() + ": " + failed.message()};
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        return {std::nullopt, file.string() + ": cannot be read"};
    }
    return {text.str(), {}};
}

std::string FileStorage::write(const std::string& key, const std::string& value) {
    const std::filesystem::path file = folder_ / key;
    std::error_code failed;
    std::filesystem::create_directories(folder_, failed);
    if (failed) {
        return folder_.string() + ": " + failed.message();
    }
    std::filesystem::path partial = file;
    partial += ".partial";
    // Written whole and synced before the rename, so that the new name never stands for a
    // file that is still being written, even across a crash.
    int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return partial.string() + ": " + std::strerror(errno);
    }
    std::string problem;
    for (std::size_t done = 0; done < value.size() && problem.empty();) {
        ssize_t n = ::write(fd, value.data() + done, value.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            problem = std::strerror(n < 0 ? errno : EIO);
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (problem.empty() && ::fsync(fd) != 0) {
        problem = std::strerror(errno);
    }
    if (::close(fd) != 0 && problem.empty()) {
        problem = std::strerror(errno);
    }
    if (problem.empty()) {
        std::filesystem::rename(partial, file, failed);
        if (failed) {
            problem = failed.message();
        }
    }
    if (!problem.empty()) {
        std::filesystem::remove(partial, failed);
        return file.string() + ": " + problem;
    }
    return {};
}

std::filesystem::path default_data_folder(const char* xdg_data_home, const char* home) {
    if (xdg_data_home != nullptr && *xdg_data_home != '\0') {
        return std::filesystem::path(xdg_data_home) / "formulary";
    }
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "formulary";
    }
    return {};
}

}  // namespace formulary
