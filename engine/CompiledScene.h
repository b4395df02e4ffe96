#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Diagnostic.h"
#include "engine/Scene.h"
#include "engine/SceneFile.h"
#include "framework/ClassRegistry.h"

namespace formulary {

// A scene compiled for the app to start from (docs/scene-format.md, Compiled scenes): the
// tree, its controllers and their bindings in one section that is read in one go and
// checked against its checksum, and each node's content as stored, read and checked when
// its page is first shown. Only the build that wrote one reads it: the header carries the
// format's version and a stamp of the controller classes, and anything else is refused.

// The first bytes of every compiled scene; no JSON text starts so.
inline constexpr std::string_view compiled_scene_magic{
    "\x89"
    "FSCENE\n\x1a",
    9};

// The compiled form of `scene`, freshly loaded (no start hook run), whose controller
// classes are those of `classes`.
std::string compile_scene(const Scene& scene, const ClassRegistry& classes);

// The scene compiled in `file`, which begins with compiled_scene_magic; `where` names it
// in problems. A compiled scene of another version or another build, or one damaged, is
// refused with what is wrong; the content of a page damaged later is found when it is read
// (PageContent::damaged).
Result<std::unique_ptr<Scene>> load_compiled_scene(std::shared_ptr<const ReadableFile> file,
                                                   const std::string& where,
                                                   const ClassRegistry& classes,
                                                   std::size_t max_tree_bytes);

}  // namespace formulary
