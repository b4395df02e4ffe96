#pragma once

#include <string_view>

#include "typeset/Box.h"
#include "typeset/Formula.h"

namespace formulary::typeset {

// Groups nest at most this deep; what lies deeper is kept as its source text.
inline constexpr int kMaxDepth = 64;

// Parses LaTeX math into a box tree, with every symbol already spelled for `charset`.
// Total: any input gives a tree. A formula whose top level holds `&` or `\\` becomes an
// aligned grid, as if it were wrapped in \begin{aligned}.
Box parse_formula(std::string_view latex, Charset charset);

}  // namespace formulary::typeset
