// Writes a scene with TIMES as much content as SCENE: every node's content blocks are
// repeated TIMES over, so that pages keep their shapes (headings, formulas, tables,
// legends in the same mix) and the scene keeps its tree, its controllers and its buttons.
// The build makes the ten-times scene with it for the loading benchmark.
//
//   grow_scene SCENE.json TIMES OUT.json

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using json = nlohmann::json;

void grow(json& node, int times) {
    if (auto content = node.find("content"); content != node.end()) {
        json grown = json::array();
        for (int copy = 0; copy < times; ++copy) {
            for (const json& block : *content) {
                grown.push_back(block);
            }
        }
        *content = std::move(grown);
    }
    if (auto children = node.find("children"); children != node.end()) {
        for (json& child : *children) {
            grow(child, times);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[2]) < 1) {
        std::cerr << "usage: grow_scene SCENE.json TIMES OUT.json\n";
        return 64;
    }
    json scene = json::parse(std::ifstream(argv[1], std::ios::binary));
    grow(scene["root"], std::atoi(argv[2]));
    std::ofstream out(argv[3], std::ios::binary);
    // Laid out as build-scene lays out the shipped scene, so that bytes compare too.
    out << scene.dump(1) << '\n';
    out.close();
    if (!out) {
        std::cerr << "error: cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
