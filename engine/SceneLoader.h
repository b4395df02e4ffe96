#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Diagnostic.h"
#include "engine/Scene.h"
#include "framework/ClassRegistry.h"

namespace formulary {

// Bounds on what a scene file may hold. The loader refuses anything larger before it
// builds it, so no input can exhaust memory or the stack.
struct SceneLimits {
    std::size_t max_bytes = 32u << 20;
    int max_depth = 128;  // nesting of JSON arrays and objects
    std::size_t max_nodes = 100'000;
    std::size_t max_string_bytes = 1u << 20;
};

// Reads a scene file (docs/scene-format.md) and builds its tree with every controller
// created, every reference, text and button pair bound. Nothing of the app runs. A scene
// that cannot be built is refused whole, with every problem found and where it is, in
// messages safe to print (docs/scene-format.md, Quoted input). Loading takes time linear in
// the size of the text.
Result<std::unique_ptr<Scene>> load_scene(std::string_view json, const ClassRegistry& classes,
                                          const SceneLimits& limits = {});

// The same for a file, read whole into one buffer. A path that holds no regular file (a
// FIFO, a device, a directory) is refused without waiting on it, and a file that cannot be
// read is a problem like any other, with the reason (docs/scene-format.md, Problems).
Result<std::unique_ptr<Scene>> load_scene_file(const std::string& path,
                                               const ClassRegistry& classes,
                                               const SceneLimits& limits = {});

}  // namespace formulary
