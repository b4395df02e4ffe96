#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/StateSpace.h"

namespace formulary {

struct CheckProblem {
    enum class Severity { Error, Warning };
    Severity severity;
    std::string where;
    std::string what;
};

// How formulas are checked: a command that reads a JSON array of LaTeX strings from the
// file named as its last argument and prints, one per line, "INDEX<TAB>MESSAGE" for each
// formula it cannot render. Empty: formulas are not checked, which is itself reported.
struct FormulaChecker {
    std::vector<std::string> command;
};

// Every problem of a loaded scene that an author should mend: references left unbound,
// buttons that no reachable state lets a user press, handlers a user needs that no button
// calls, pages with no content (an error: a reader would find nothing), formulas the renderer
// cannot parse, titles used twice. The scene is explored from where it stands, within
// `budget`, and left as it was; a search that the budget stops short is a warning, and so
// are the buttons it found no way to press, since another state might show them.
std::vector<CheckProblem> check_scene(Engine& engine, const FormulaChecker& formulas,
                                      const SearchBudget& budget);

}  // namespace formulary
