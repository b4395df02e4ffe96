// Feeds arbitrary bytes to the scene loader with the app's classes. A crash, a sanitizer
// report or a broken promise of the loader's result is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = formulary::load_scene(text, formulary::app_classes());
    if (result.ok()) {
        // A loaded scene has a root, and every node can be found by its id.
        const formulary::Scene& scene = *result.value();
        if (scene.root() == nullptr) {
            std::abort();
        }
        for (const auto& node : scene.nodes()) {
            if (scene.find_node(node->id) != node.get()) {
                std::abort();
            }
        }
    } else if (result.problems().empty() || result.problems().front().what.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
