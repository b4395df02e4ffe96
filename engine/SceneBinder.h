#pragma once

#include <memory>

#include "engine/LoadProblems.h"
#include "engine/Scene.h"
#include "engine/SceneParts.h"

namespace formulary {

// Makes the scene of the parts read: nodes in document order with ids unique, then every
// controller created, its references bound to nodes and its texts set, then every button's
// pairs resolved to handlers. Problems go to `problems`; a scene with any is of no use.
std::unique_ptr<Scene> bind_scene(SceneParts& parts, ProblemList& problems);

}  // namespace formulary
