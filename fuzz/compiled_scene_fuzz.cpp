// Feeds arbitrary trees and content to the compiled scene's loader, inside a header that
// passes its checks (the app's build stamp, the sizes, the tree's checksum), so that the
// fuzzer reaches what the checksum would otherwise keep out: every count, index and name
// of the tree, and the decoding of every page's blocks. A crash or a sanitizer report is a
// finding; so is a scene loaded with an id that is not valid.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/ByteStream.h"
#include "engine/CompiledScene.h"
#include "engine/SceneLoader.h"
#include "engine/SceneNames.h"
#include "registry/AppClasses.h"

namespace {

using namespace formulary;

// The magic, version and stamp of this build: those of a scene it compiles.
std::string header_start() {
    auto scene = load_scene(R"({"root": {"id": "app"}})", app_classes());
    if (!scene.ok()) {
        std::abort();
    }
    return compile_scene(*scene.value(), app_classes()).substr(0, compiled_scene_magic.size() + 12);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string start = header_start();
    if (size < 2) {
        return 0;
    }
    // The first byte splits the rest between the tree and the content.
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t tree_bytes = rest.size() * data[0] / 255;
    ByteWriter file;
    file.bytes() = start;
    file.u64(tree_bytes);
    file.u64(checksum(rest.substr(0, tree_bytes)));
    file.u64(rest.size() - tree_bytes);
    file.bytes() += rest;

    const int fd = ::memfd_create("compiled_scene_fuzz", 0);
    if (fd < 0 ||
        ::write(fd, file.bytes().data(), file.size()) != static_cast<ssize_t>(file.size())) {
        std::abort();
    }
    auto loaded = load_compiled_scene(std::make_shared<ReadableFile>(fd, file.size()), "fuzz",
                                      app_classes(), SceneLimits{}.max_bytes);
    if (!loaded.ok()) {
        return 0;
    }
    for (const auto& node : loaded.value()->nodes()) {
        if (!is_valid_id(node->id)) {
            std::abort();
        }
        for (const Block& block : node->content) {
            (void)block;
        }
    }
    return 0;
}
