#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace formulary {

// Where the app finds the scene it ships with: beside its executable, as the build lays
// them out (app/formulary and scene/formulary.json) or as an install does
// (bin/formulary and share/formulary/formulary.json), the compiled form
// (formulary.scene) before the JSON scene in each place, so that a moved or installed build
// finds its own. No path of the machine that built it is kept in the binary.
struct ShippedSceneSearch {
    std::optional<std::filesystem::path> found;
    std::vector<std::filesystem::path> tried;  // in order, for the message when none is
};
ShippedSceneSearch find_shipped_scene(const std::filesystem::path& executable);

// The running program's own file, through /proc where there is one, else `argv0`.
std::filesystem::path running_executable(const char* argv0);

}  // namespace formulary
