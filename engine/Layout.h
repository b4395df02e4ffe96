#pragma once

#include <vector>

#include "engine/Engine.h"

namespace formulary {

// What the user sees of a running scene, by the drawing rules: nodes draw in document
// order, later over earlier, and a visible screen or page covers everything drawn before
// it. These rules are shared by every front end and by the scene tools.

// The visible nodes in draw order, kept scenes first.
std::vector<const Node*> visible_nodes(const Engine& engine);

// The last visible screen or page in draw order: the one the user is looking at. Null
// when nothing covering is visible.
const Node* top_screen(const Engine& engine);

// Whether `node` is drawn and not covered: visible, and drawn no earlier than the top
// screen.
bool is_uncovered(const Engine& engine, const Node& node);

// The buttons a user can press now: visible, uncovered buttons, in draw order.
std::vector<const Node*> pressable_buttons(const Engine& engine);

}  // namespace formulary
