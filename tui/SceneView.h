#pragma once

#include <vector>

#include "engine/Engine.h"

namespace formulary::tui {

// What the engine shows now, sorted by where the terminal draws it. By the drawing rules
// (engine/Layout.h), only what is drawn from the top screen on can be seen.
struct SceneView {
    const Node* top = nullptr;  // the screen or page being looked at, or null
    // Visible, uncovered nodes in draw order, the top screen first, without the bars and
    // what lies inside them.
    std::vector<const Node*> body;
    // The pressable buttons of each visible, uncovered bar, bars in draw order.
    std::vector<std::vector<const Node*>> bars;
};

SceneView view_scene(const Engine& engine);

// The nearest enclosing node of kind Bar, the node itself included, or null.
const Node* enclosing_bar(const Node& node);

}  // namespace formulary::tui
