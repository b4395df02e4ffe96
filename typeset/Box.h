#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "typeset/MathFonts.h"

// The tree a formula is parsed into, the same for every character set: a glyph keeps its
// Unicode text and, where it differs from a plain transliteration, its ASCII spelling, and
// the layout chooses between them. Every node is a box that the layout draws as a
// rectangle of terminal cells; the atom class decides the spacing between neighbours, as
// in TeX (a relation gets a space on each side, an opening bracket none, and so on).
namespace formulary::typeset {

enum class Atom { Ord, Op, Bin, Rel, Open, Close, Punct, Inner };

// Where the scripts of a large operator go: above and below it in a display, at its side
// otherwise; \limits and \nolimits force one or the other.
enum class Limits { Side, DisplayOnly, Always };

struct Box;
using BoxPtr = std::unique_ptr<Box>;

// Text drawn as it is: a letter, a digit, a symbol, an operator name, a run of \text.
// `text` is what a Unicode terminal shows before the font is applied; `ascii` is the
// spelling for an ASCII terminal when it is not the transliteration of `text` (\partial is
// "d", \to is "->"). An ASCII spelling of several letters ("alpha") is a word, kept apart
// from the letters around it; a run of text (`prose`) is not.
struct Glyph {
    std::string text;
    std::string ascii;
    MathFont font = MathFont::Plain;
    bool prose = false;
};

// Explicit space in columns. A negative space (\!) joins its neighbours tight.
struct Space {
    int columns = 1;
};

// \displaystyle, \textstyle and \scriptstyle set the style of the rest of a group.
enum class StyleChange { None, Display, Text, Script };

struct Row {
    std::vector<Box> items;
    StyleChange style = StyleChange::None;
};

enum class FractionStyle { Auto, Display, Text, Continued };

// \frac and its variants, and fractions without a bar: \binom (in brackets), \atop, and
// \genfrac's own delimiters.
struct Fraction {
    BoxPtr numerator;
    BoxPtr denominator;
    FractionStyle style = FractionStyle::Auto;
    bool bar = true;
    char32_t left = 0;  // delimiters around it, 0 for none: ( ) for a binomial
    char32_t right = 0;
};

struct Root {
    BoxPtr radicand;
    BoxPtr index;  // may be null
};

struct Scripts {
    BoxPtr base;
    BoxPtr sup;  // may be null
    BoxPtr sub;  // may be null
};

enum class AccentKind {
    Hat,
    Check,
    Tilde,
    Acute,
    Grave,
    Dot,
    Ddot,
    Dddot,
    Ddddot,
    Breve,
    Bar,
    Ring,
    Vec,
    Overline,
    Underline,
    UnderTilde,
    UnderRightArrow,
    UnderLeftArrow,
    UnderLeftRightArrow,
    Cancel,     // a stroke through: \cancel, \bcancel, \xcancel
    StrikeOut,  // \sout
    OverRightArrow,
    OverLeftArrow,
    OverLeftRightArrow,
    Overbrace,
    Underbrace,
};

struct Accent {
    BoxPtr base;
    AccentKind kind;
};

// \left ... \middle ... \right: `delimiters` has one more entry than `parts`; each is a
// code point from the delimiter set of Delimiters.h, 0 for none.
struct Delimited {
    std::vector<char32_t> delimiters;
    std::vector<Box> parts;
};

// An environment laid out as a grid: matrices, cases, aligned equations, arrays.
struct Matrix {
    std::vector<std::vector<Box>> rows;
    std::string columns;           // per column 'l', 'c' or 'r'; '|' draws a rule between two
    std::vector<bool> rule_above;  // per row, and one more for the line under the last row
    char32_t left = 0;             // delimiters drawn around the grid, 0 for none
    char32_t right = 0;
    int gap = 2;                 // columns between two cells
    bool pairs = false;          // aligned: cells pair up right-left, no gap inside a pair
    bool display_cells = false;  // cells in display style, as in aligned and dcases
};

enum class ArrowKind {
    Right,
    Left,
    LeftRight,
    DoubleRight,
    DoubleLeft,
    DoubleLeftRight,
    Harpoons,
    MapsTo,
    Equals,
};

// An arrow that stretches under or over its labels: \xrightarrow[below]{above}.
struct Arrow {
    ArrowKind kind;
    BoxPtr over;   // may be null
    BoxPtr under;  // may be null
};

// \overset, \underset, \stackrel: small boxes centred over or under a base.
struct Stack {
    BoxPtr base;
    BoxPtr over;   // may be null
    BoxPtr under;  // may be null
};

struct Framed {
    BoxPtr content;
};

// Bold letters: each glyph inside carries its bold font, which Unicode draws with the
// mathematical bold alphabets; ASCII has no bold and writes the whole as bold(...).
struct Bold {
    BoxPtr content;
};

// Blank space the size of its content (\phantom), or only its width (\hphantom).
struct Phantom {
    BoxPtr content;
    bool keep_height = true;
};

using Node = std::variant<Glyph, Space, Row, Fraction, Root, Scripts, Accent, Delimited, Matrix,
                          Arrow, Stack, Framed, Bold, Phantom>;

struct Box {
    Node node;
    Atom atom = Atom::Ord;
    Limits limits = Limits::Side;  // meaningful for large operators
};

}  // namespace formulary::typeset
