// Feeds arbitrary bytes to the scene loader with the app's classes. A crash, a sanitizer
// report or a broken promise of the loader's result is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/SceneLoader.h"
#include "engine/SceneNames.h"
#include "registry/AppClasses.h"

namespace {

// Whether `text` would reach a terminal as it shows: no control character (C0, DEL, C1)
// and none of the characters that reorder a line or break it.
bool safe_to_print(std::string_view text) {
    auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = byte(i);
        const bool c0_or_delete = b < 0x20 || b == 0x7F;
        const bool c1 = b == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F;
        const bool arabic_letter_mark = b == 0xD8 && byte(i + 1) == 0x9C;
        const bool marks_and_separators = b == 0xE2 && byte(i + 1) == 0x80 &&
                                          (byte(i + 2) == 0x8E || byte(i + 2) == 0x8F ||
                                           (byte(i + 2) >= 0xA8 && byte(i + 2) <= 0xAE));
        const bool isolates =
            b == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) >= 0xA6 && byte(i + 2) <= 0xA9;
        if (c0_or_delete || c1 || arabic_letter_mark || marks_and_separators || isolates) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = formulary::load_scene(text, formulary::app_classes());
    if (result.ok()) {
        // A loaded scene has a root, and every node can be found by its id, which is one.
        const formulary::Scene& scene = *result.value();
        if (scene.root() == nullptr) {
            std::abort();
        }
        for (const auto& node : scene.nodes()) {
            if (scene.find_node(node->id) != node.get() || !formulary::is_valid_id(node->id)) {
                std::abort();
            }
        }
        return 0;
    }
    if (result.problems().empty()) {
        std::abort();  // a refusal always says why
    }
    for (const formulary::Diagnostic& problem : result.problems()) {
        // Said in a message of bounded size that is safe to print, whatever the input.
        const std::string line = problem.to_string();
        if (problem.what.empty() || line.size() > 16'384 || !safe_to_print(line)) {
            std::abort();
        }
    }
    return 0;
}
