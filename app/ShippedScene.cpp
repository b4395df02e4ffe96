#include "app/ShippedScene.h"

#include <system_error>

namespace formulary {

ShippedSceneSearch find_shipped_scene(const std::filesystem::path& executable) {
    ShippedSceneSearch search;
    const std::filesystem::path folder = executable.parent_path();
    for (const char* relative :
         {FORMULARY_SCENE_BESIDE_BUILT_APP, FORMULARY_SCENE_BESIDE_INSTALLED_APP}) {
        const std::filesystem::path json = (folder / relative).lexically_normal();
        // The compiled form first, which the app starts from fastest; then the JSON scene.
        for (const std::filesystem::path& candidate :
             {std::filesystem::path(json).replace_extension(".scene"), json}) {
            search.tried.push_back(candidate);
            std::error_code ignored;
            if (std::filesystem::is_regular_file(candidate, ignored)) {
                search.found = candidate;
                return search;
            }
        }
    }
    return search;
}

std::filesystem::path running_executable(const char* argv0) {
    std::error_code failed;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        return self;
    }
    return std::filesystem::absolute(argv0, failed);
}

}  // namespace formulary
