#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/StateSpace.h"

namespace formulary {

// One thing wrong with a reachable state or press, and the presses that lead there.
struct Finding {
    std::string what;
    std::vector<std::string> path;  // button ids, from start-up
};

struct ExplorationReport {
    std::size_t states = 0;
    std::size_t presses = 0;
    // Empty when the search saw every state; else the finding that says where it stopped
    // ("incomplete: N states explored ..."), which comes first among the findings.
    std::string incomplete;
    std::vector<Finding> findings;
    std::vector<const Node*> never_pressable;  // buttons no reachable state lets a user press
};

// Presses every button a user could press in every state reachable from where the scene
// stands, within `budget`, and reports: states from which home (the screen shown at
// start-up) cannot be reached; states that show no screen, or two at once (two visible
// screens neither of which lies inside the other, but for base screens); pages that no
// path reaches; presses that log an error. A search that a budget stops short reports so
// instead of the two findings that need every state (home out of reach, pages no path
// reaches). All on trial: the engine is left as it was.
ExplorationReport explore_scene(Engine& engine, const SearchBudget& budget);

std::string describe(const Finding& finding);

}  // namespace formulary
