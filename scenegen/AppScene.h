#pragma once

#include <string>

#include "engine/Diagnostic.h"
#include "framework/ClassRegistry.h"

namespace formulary {

// Builds the app's scene file from its sheet files under `content_dir`: the whole screen
// tree, every controller with every reference bound and every button wired, by the rules
// written down in AppScene.cpp. The result is the JSON text of a scene.
Result<std::string> build_app_scene(const std::string& content_dir, const ClassRegistry& classes);

}  // namespace formulary
