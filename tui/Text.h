#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// Source text (titles, labels, paragraphs, cells: inline math between `$...$`) made
// ready for the terminal. Every function here keeps to its width in terminal columns,
// whatever the text holds.

// Math the typesetter is given: no formula larger than this, nor any block holding more
// commands than this in all. Pages need a fifth of it; beyond it the typesetter's work
// grows faster than the formula (nested accents as the square of their depth), so larger
// math is shown as the LaTeX it is written in.
inline constexpr std::size_t max_formula_bytes = 2048;
inline constexpr std::size_t max_formula_commands = 256;
inline constexpr std::size_t max_block_commands = 1024;
bool can_typeset(std::string_view latex);

// How many LaTeX commands the math of `source` (text with inline math) holds.
std::size_t math_commands(std::string_view source);

// `source` with its inline math written as text that shows the LaTeX (every formula, or
// only those that cannot be typeset), so that it is drawn as it is written.
enum class Formulas { All, Untypesettable };
std::string math_as_source(std::string_view source, Formulas which);

// A title or a label is drawn on a line or two, so no more of its source than this is read.
inline constexpr std::size_t max_line_source = 4096;
std::string_view line_source(std::string_view source);

// One line: math drawn inline, white space collapsed, characters spelled for `charset`.
std::string inline_text(std::string_view source, Charset charset);

// A paragraph wrapped to `width` columns; no line is wider, even a word longer than it.
// Always at least one line, empty for blank text.
std::vector<std::string> wrap(std::string_view source, int width, Charset charset);

// Text drawn as it stands, with no math in it (names, paths, what the reader typed):
// control characters and bidirectional overrides dropped (typeset::is_dropped), so that
// nothing reaches the terminal as a command or reorders the line, and for ASCII every
// other character beyond it shown as `?`.
std::string sanitize(std::string_view text, Charset charset);

// Text quoted in a message to the reader or to a terminal's standard error (a scene's keys,
// a file's path): control characters, bidirectional overrides and malformed bytes written
// as escapes ("\x1b", "\u202e"), so that the quote cannot act on the terminal, and no more
// than `max_bytes` of it, the rest said to be cut.
std::string escaped(std::string_view text, std::size_t max_bytes = 200);

// The UTF-8 bytes of one code point.
std::string utf8_of(char32_t cp);

// Text drawn once as its words (what lies between runs of white space outside math, as
// wrap_text takes them), to be wrapped to any width without typesetting it again.
struct DrawnWords {
    std::vector<std::string> words;
    std::vector<int> widths;
    // Each word is one formula (a value: 6.626 070 15 × 10⁻³⁴), which a table keeps whole.
    std::vector<bool> math;
    std::string line;  // the words on one line
    int width = 0;     // of that line
};
DrawnWords draw_words(std::string_view source, Charset charset);

// The words wrapped as wrap_text would: as many to a line as fit, a word longer than a line
// broken. Always at least one line.
std::vector<std::string> wrap_words(const DrawnWords& drawn, int width);

// The leading part of `drawn` that fits in `width` columns.
std::string clip(std::string_view drawn, int width);

// `drawn` followed by spaces up to `width` columns.
std::string pad(std::string_view drawn, int width);

// The pieces one after another. Built by appending: prepending a literal to a temporary
// string with `+` trips a false -Wrestrict warning of GCC 12 at -O3.
std::string concat(std::initializer_list<std::string_view> pieces);

// ASCII letters lowered; other bytes kept, so UTF-8 stays intact.
std::string fold_case(std::string_view text);

}  // namespace formulary::tui
