#pragma once

#include <string>

#include "session/ScreenModel.h"

namespace formulary::tui {

// What the copy keys put on the clipboard for one row of a table or a legend.
//
// As text (Unicode, its math drawn inline): a row of a table with a Value column is its
// value with its unit, after its symbol where it has one ("k = 1.380 649 × 10⁻²³ J K⁻¹");
// another table's row is its cells between bars; a legend row is its symbol, meaning and
// unit ("v — velocity (m s⁻¹)").
//
// As LaTeX: the same, with the math as written and text in \text{...}; a table row
// without a Value column is a row of a LaTeX tabular ("a & b \\").
std::string row_as_text(const ContentBlock& block, int row);
std::string row_as_latex(const ContentBlock& block, int row);

}  // namespace formulary::tui
