#pragma once

#include <optional>
#include <string_view>

#include "engine/Diagnostic.h"
#include "engine/LoadProblems.h"
#include "engine/SceneLoader.h"
#include "engine/SceneParts.h"

namespace formulary {

// What reading a scene's text gives: the problem that stopped it, or the parts of the
// scene with the problems of its tree found on the way.
struct SceneRead {
    // A problem of the text itself (JSON syntax, UTF-8, a NUL byte, a number too large, a
    // duplicate key, a limit): reading stops at the first, and it is the only problem.
    std::optional<Diagnostic> stop;
    SceneParts parts;
    ProblemList problems;
};

// Reads the JSON text of a scene in one pass, making its nodes, content and controllers
// as the parser meets them, with no JSON document in between.
SceneRead read_scene(std::string_view text, const ClassRegistry& classes,
                     const SceneLimits& limits);

}  // namespace formulary
