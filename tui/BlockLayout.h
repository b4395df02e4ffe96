#pragma once

#include <vector>

#include "session/ScreenModel.h"
#include "tui/Styled.h"
#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// One content block as lines of at most `width` columns: headings and notes in their
// styles, paragraphs wrapped with their inline math, display formulas drawn in two
// dimensions (one line of inline math when no drawing fits), tables and legends in columns.
// No block gives more than `max_block_lines`: pages need a quarter of it, and a block past
// it is cut, with a note that says so.
inline constexpr std::size_t max_block_lines = 1000;
std::vector<Line> layout_block(const ContentBlock& block, int width, Charset charset);

}  // namespace formulary::tui
