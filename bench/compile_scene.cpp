// Writes the compiled form of a JSON scene, as build-scene writes the shipped scene's, for
// the benchmarks that start from a compiled scene other than the shipped one.
//
//   compile_scene SCENE.json OUT.scene

#include <iostream>

#include "engine/CompiledScene.h"
#include "engine/SceneFile.h"
#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"

int main(int argc, char** argv) {
    using namespace formulary;
    if (argc != 3) {
        std::cerr << "usage: compile_scene SCENE.json OUT.scene\n";
        return 64;
    }
    auto loaded = load_scene_file(argv[1], app_classes());
    if (!loaded.ok()) {
        for (const Diagnostic& problem : loaded.problems()) {
            std::cerr << "error: " << problem.to_string() << '\n';
        }
        return 2;
    }
    if (auto failed = replace_file(argv[2], compile_scene(*loaded.value(), app_classes()))) {
        std::cerr << "error: " << failed->to_string() << '\n';
        return 2;
    }
    return 0;
}
