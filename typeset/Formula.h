#pragma once

#include <string>
#include <string_view>
#include <vector>

// LaTeX formulas drawn as terminal text. Accepts the math that pages are written in (the
// usual KaTeX subset); never throws: malformed input is drawn as well as it can be, and
// what could not be drawn as written is a diagnostic (see diagnose). An unknown command
// shows as typed, backslash and all, set apart from its neighbours.
namespace formulary::typeset {

// What the terminal can show: any Unicode, or only ASCII (then every byte of the output is
// ASCII: Greek letters spelled out, `-` for fraction bars, sqrt(...), ->, <=, +-, ...).
enum class Charset { Unicode, Ascii };

// A formula drawn in two dimensions. Every row is UTF-8 padded with spaces to `width`
// terminal columns; row `baseline` is the one that lines up with surrounding text.
struct Picture {
    std::vector<std::string> rows;
    int baseline = 0;
    int width = 0;
};

// A display formula: fractions over a bar, tall brackets, limits above and below large
// operators, matrices as grids; scripts as inline (below). When the drawing is wider than
// `max_width` columns it is broken into lines (docs/typesetting.md), then drawn with inline
// fractions; if nothing fits, the narrowest drawing is returned. A `max_width` below 1 means
// no limit.
Picture layout_formula(std::string_view latex, Charset charset, int max_width);

// The same formula on one line, for inline math in text and table cells: fractions as a/b,
// scripts as superscript and subscript characters where each character has one, else after
// ^ and _, bracketed unless one symbol or number: x², t_y, e^(−x²).
std::string inline_formula(std::string_view latex, Charset charset);

// Something in a formula that the layout could not draw as written.
struct Diagnostic {
    enum class Kind {
        UnknownCommand,      // drawn as typed: "\foo"
        UnknownEnvironment,  // its cells drawn as a plain grid
        UnbalancedGroup,     // a brace, \left, \right, \begin or \end without its partner
        MissingArgument,     // \frac{a} and the like
        IgnoredArgument,     // an argument the terminal cannot show, such as a colour
    };
    Kind kind;
    std::size_t offset;   // where it starts in the formula's source, in bytes
    std::size_t length;   // how many bytes of the source it concerns
    std::string message;  // one line for an author: "unknown command \foo"
};

// The diagnostics of a formula, in source order. None for a formula drawn as written.
std::vector<Diagnostic> diagnose(std::string_view latex);

// The commands of a formula that the layout does not know and draws as typed ("\foo", and
// "{name}" for an environment), in order of use.
std::vector<std::string> unknown_commands(std::string_view latex);

// Terminal columns of a UTF-8 string, independent of the locale: combining marks take none,
// East Asian wide characters two, a malformed byte one.
int display_width(std::string_view utf8);

// Drawn text (a formula on one line, words already drawn) broken into lines of at most
// `width` columns (at least one): at its spaces, the shallowest inside brackets first and of
// those the latest, so that (4/π) ∑ sin((2k − 1)x)/(2k − 1)
// breaks between its factors, never inside (2k − 1); then at the no-break spaces of a value
// too long for a line; else between characters. A character wider than the line gets a line
// of its own. Always at least one line.
std::vector<std::string> break_drawn(std::string_view drawn, int width);

// A paragraph turned into lines of at most `width` columns (at least one column). Inline
// math between `$...$`, read as typeset/InlineMath.h says, is drawn with inline_formula and
// kept on one line unless it is longer than a line, and then never broken inside a number or
// a value with its unit where anything else allows. Runs of white space become one space;
// blank text gives no lines.
std::vector<std::string> wrap_text(std::string_view text, int width, Charset charset);

}  // namespace formulary::typeset
