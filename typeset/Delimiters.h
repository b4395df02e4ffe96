#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "typeset/Formula.h"

namespace formulary::typeset {

// The delimiter that a token after \left, \right, \middle or \big names: `(`, `\{`,
// `\langle`, ... as a code point ('(', '{', U+27E8, ...), 0 for `.` (none), or nothing
// when the token names no delimiter.
std::optional<char32_t> delimiter_named(std::string_view text, bool is_command);

// A delimiter one row tall.
std::string delimiter_glyph(char32_t delimiter, Charset charset);

// A delimiter drawn over `height` rows, one column wide (two for ‖ in ASCII), as a column
// of cells from top to bottom; `middle` is the row where a brace has its point.
std::vector<std::string> tall_delimiter(char32_t delimiter, int height, int middle,
                                        Charset charset);

}  // namespace formulary::typeset
