// Scene loading, in two steps:
//   1. reading (SceneReader): the JSON text, event by event, into the scene's nodes, content
//      and controllers. Problems of the text (syntax, UTF-8, duplicate keys, limits) stop
//      it at once; problems of the scene's shape are listed and reading goes on.
//   2. binding (SceneBinder): ids made unique, references bound to nodes anywhere in the
//      file, texts set, pairs resolved to the controllers anywhere in the file.
// Every problem of the scene's shape and names is collected, so an author sees them all at
// once.

#include "engine/SceneLoader.h"

#include "engine/CompiledScene.h"
#include "engine/Quoting.h"
#include "engine/SceneBinder.h"
#include "engine/SceneFile.h"
#include "engine/SceneReader.h"

namespace formulary {

Result<std::unique_ptr<Scene>> load_scene(std::string_view text, const ClassRegistry& classes,
                                          const SceneLimits& limits) {
    if (text.size() > limits.max_bytes) {
        return std::vector<Diagnostic>{{"", "the scene is " + std::to_string(text.size()) +
                                                " bytes, more than the limit of " +
                                                std::to_string(limits.max_bytes)}};
    }
    SceneRead read = read_scene(text, classes, limits);
    if (read.stop) {
        return std::vector<Diagnostic>{std::move(*read.stop)};
    }
    std::unique_ptr<Scene> scene = bind_scene(read.parts, read.problems);
    if (!read.problems.empty()) {
        return std::move(read.problems).take();
    }
    return scene;
}

Result<std::unique_ptr<Scene>> load_scene_file(const std::string& path,
                                               const ClassRegistry& classes,
                                               const SceneLimits& limits) {
    auto opened = open_scene_file(path);
    if (!opened.ok()) {
        return opened.problems();
    }
    std::shared_ptr<const ReadableFile> file = std::move(opened.value());
    std::string magic(compiled_scene_magic.size(), '\0');
    if (file->size() >= magic.size() && file->read_at(0, magic) && magic == compiled_scene_magic) {
        return load_compiled_scene(std::move(file), escaped(path), classes, limits.max_bytes);
    }
    Result<std::string> text = read_scene_text(*file, escaped(path), limits.max_bytes);
    if (!text.ok()) {
        return text.problems();
    }
    auto result = load_scene(text.value(), classes, limits);
    if (!result.ok()) {
        const std::string file = escaped(path);
        std::vector<Diagnostic> problems = result.problems();
        for (Diagnostic& problem : problems) {
            problem.where = problem.where.empty() ? file : file + ": " + problem.where;
        }
        return problems;
    }
    return result;
}

}  // namespace formulary
