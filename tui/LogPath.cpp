#include "tui/LogPath.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace formulary::tui {
namespace {

bool writable(const std::string& path) {
    std::error_code ignored;
    std::filesystem::path file(path);
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    std::FILE* handle = std::fopen(path.c_str(), "a");
    if (handle == nullptr) {
        return false;
    }
    std::fclose(handle);
    return true;
}

std::string fallback_path() {
    return std::string("/tmp/formulary-").append(std::to_string(::getuid())).append(".log");
}

bool set(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

std::string default_log_path(const char* xdg_state_home, const char* home) {
    std::string folder;
    if (set(xdg_state_home)) {
        folder = xdg_state_home;
    } else if (set(home)) {
        folder = std::string(home) + "/.local/state";
    } else {
        return fallback_path();
    }
    return folder + "/formulary/formulary.log";
}

std::string usable_log_path(const std::string& requested) {
    std::string path = requested.empty()
                           ? default_log_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))
                           : requested;
    if (writable(path)) {
        return path;
    }
    return fallback_path();
}

}  // namespace formulary::tui
