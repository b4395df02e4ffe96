#pragma once

#include <string_view>
#include <vector>

#include "typeset/Box.h"
#include "typeset/Formula.h"

namespace formulary::typeset {

// Groups nest at most this deep; what lies deeper is kept as its source text.
inline constexpr int kMaxDepth = 64;

// A formula's tree, and what the parser could not take as written.
struct ParsedFormula {
    Box tree;
    std::vector<Diagnostic> diagnostics;
};

// Parses LaTeX math into a box tree that holds every spelling a character set may need.
// Total: any input gives a tree. A formula whose top level holds `&` or `\\` becomes an
// aligned grid, as if it were wrapped in \begin{aligned}.
ParsedFormula parse_formula(std::string_view latex);

}  // namespace formulary::typeset
