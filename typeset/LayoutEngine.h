#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "typeset/Box.h"
#include "typeset/Canvas.h"
#include "typeset/Formula.h"
#include "typeset/Layout.h"

// The layout's one class. Its parts live one file per construct: rows and their spacing
// (Layout.cpp), line breaking, fractions, roots, scripts, accents and bold, delimiters,
// grids, arrows and frames.
namespace formulary::typeset {

struct Item {
    Picture picture;
    Atom left = Atom::Ord;        // the class its left neighbour sees
    Atom right = Atom::Ord;       // the class its right neighbour sees
    bool space = false;           // explicit space: no class, no automatic space next to it
    bool tight = false;           // explicit negative space, \!
    bool sign = false;            // a + or − that became unary, as in −x
    bool spliced = false;         // an end of an inline fraction spliced into the row
    bool bar = false;             // | or ‖, which opens or closes by where it stands
    bool delimited = false;       // \left ... \right one row tall
    bool large_operator = false;  // ∑, ∫ and the like
    bool slash = false;           // the bar of an inline fraction, or a typed /
    bool bracket = false;         // an opening or closing bracket
    bool synthetic = false;       // a bracket the layout added, counted in `depth` already
    bool times = false;           // a multiplication sign: ×, ·
    bool number = false;          // digits
    bool power_of_ten = false;    // 10 with an exponent
    bool name_first = false;      // in ASCII, starts with a spelled-out name such as "alpha"
    bool name_last = false;       // in ASCII, ends with one
    bool letter_first = false;
    bool letter_last = false;
    bool open_script = false;  // ends in a script written after ^ or _
    int depth = 0;             // brackets of inline fractions around it
};

// A script ready to attach to its base, one row tall.
struct ScriptPicture {
    Picture picture;
    bool chars;   // written in superscript or subscript characters
    bool simple;  // needs no brackets after ^ or _
};

// Where a line may not break on one line of text: inside a value, between it and its unit.
inline constexpr std::string_view kNoBreakSpace = "\u00A0";

// Whether a style marks the spaces no break may take: one line of text, not its scripts,
// which the display draws on one line too.
inline bool joins(Style style) {
    return style.flat && style.level != Level::Script;
}

inline bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class Layout {
public:
    explicit Layout(Charset charset) : charset_(charset), ascii_(charset == Charset::Ascii) {}

    Picture draw(const Box& box, Style style) const;
    Picture lines(const Box& box, Style style, int max_width) const;

private:
    std::vector<Item> row_items(const Row& row, Style style, bool after_ord) const;
    // The classes a row's neighbours give its items: unary signs, opening and closing bars.
    void classify(std::vector<Item>& items, bool after_ord, Style style) const;
    // A row's items as lines no wider than `max_width` where breaks allow.
    Picture with_blank_rows(std::vector<Picture> pictures) const;
    std::vector<Item> cell_items(const Box& cell, Style style) const;
    std::vector<int> gaps(const std::vector<Item>& items, Style style) const;
    Picture join(const std::vector<Item>& items, const std::vector<int>& gaps, std::size_t from,
                 std::size_t to) const;
    Picture row(const Row& row, Style style, bool after_ord = false) const;
    void collect(const Row& row, Style style, int depth, std::vector<Item>& out) const;
    // One box of a row as items; its neighbours, where it has them, decide its brackets.
    void collect_one(const Box& child, const Box* before, const Box* after, Style style, int depth,
                     std::vector<Item>& out) const;
    bool splice_delimited(const Box& box, Style style, int depth, std::vector<Item>& out) const;
    void glue_powers_of_ten(std::vector<Item>& items, Style style) const;
    // `multiplied`: a factor stands next to the fraction, so that the whole must be bracketed.
    void splice_fraction(const Fraction& fraction, Style style, int depth, std::vector<Item>& out,
                         bool multiplied = false) const;
    void splice_part(const Box& part, Style style, int depth, std::vector<Item>& out,
                     bool denominator) const;
    Item item(const Box& box, Style style, int depth) const;
    Item glyph_item(std::string text, Atom atom, int depth) const;

    bool stacked(const Fraction& fraction, Style style) const;
    Picture fraction(const Fraction& fraction, Style style) const;
    Picture root(const Root& root, Style style) const;
    Picture scripts(const Scripts& scripts, const Box& box, Style style) const;
    std::optional<ScriptPicture> script_picture(const Box* box, bool sup) const;
    Picture attach(Picture base, std::optional<ScriptPicture> sup,
                   std::optional<ScriptPicture> sub) const;
    Picture accent(const Accent& accent, Style style) const;
    Picture delimited(const Delimited& delimited, Style style) const;
    Picture matrix(const Matrix& matrix, Style style) const;
    Picture arrow(const Arrow& arrow, Style style) const;
    Picture stacked_labels(const Box& base, const Box* over, const Box* under, Style style) const;
    Picture framed(const Framed& framed, Style style) const;
    Picture bold(const Bold& bold, Style style) const;

    std::optional<std::string> script_chars(const Box& box, bool sup) const;
    Picture bracketed(Picture content, char32_t left, char32_t right, bool stretch) const;
    std::string_view pick(std::string_view unicode, std::string_view ascii) const {
        return ascii_ ? ascii : unicode;
    }

    Charset charset_;
    bool ascii_;
};

inline Style script_style(Style style) {
    return Style{Level::Script, style.flat, false};
}

inline Style with_level(Style style, Level level) {
    return Style{level, style.flat, false};
}

}  // namespace formulary::typeset
