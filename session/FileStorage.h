#pragma once

#include <filesystem>
#include <string>

#include "session/Storage.h"

namespace formulary {

// Storage in a folder, one file a key (mode 0600), each written whole to a temporary file,
// synced, and then renamed over the old one, so that a crash leaves either the old value or
// the new.
class FileStorage final : public Storage {
public:
    explicit FileStorage(std::filesystem::path folder) : folder_(std::move(folder)) {}

    Read read(const std::string& key) override;
    std::string write(const std::string& key, const std::string& value) override;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// Where the terminal app keeps its data: $XDG_DATA_HOME/formulary, else
// ~/.local/share/formulary; empty when neither variable is set. Either may be empty.
std::filesystem::path default_data_folder(const char* xdg_data_home, const char* home);

}  // namespace formulary
