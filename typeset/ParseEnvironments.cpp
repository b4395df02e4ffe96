#include <algorithm>

#include "typeset/BoxTraits.h"
#include "typeset/ParserState.h"

namespace formulary::typeset::parsing {

Box Parser::parse_environment() {
    const Token begin = taken();
    std::string name = read_raw_argument();
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    Matrix grid;
    std::string columns;
    if (name == "array" || name == "darray" || name == "subarray") {
        for (const char c : read_raw_argument()) {
            if (c == 'l' || c == 'c' || c == 'r' || c == '|') {
                columns += c;
            }
        }
        grid.display_cells = name == "darray";
    } else if (name == "alignat" || name == "alignat*" || name == "alignedat") {
        read_raw_argument();  // the number of column pairs
    } else if (name.ends_with("matrix*")) {
        if (auto align = parse_optional()) {
            const Glyph* letter = std::get_if<Glyph>(&align->node);
            columns =
                std::string(1, letter != nullptr && !letter->text.empty() ? letter->text[0] : 'c');
        }
    }
    ++open_count(Scope::Env);
    if (name == "CD") {
        grid.rows = parse_diagram();
        grid.rule_above.assign(grid.rows.size() + 1, false);
        grid.gap = 1;
    } else {
        grid.rows = parse_cells(Scope::Env, grid.rule_above);
    }
    --open_count(Scope::Env);
    if (peek_command("end")) {
        ++pos_;
        read_raw_argument();
    } else {
        report(Diagnostic::Kind::UnbalancedGroup, begin, 6, "\\begin{" + name + "} without \\end");
    }
    if (name.ends_with('*') && name != "align*" && name != "gather*" && name != "alignat*") {
        name.pop_back();
    }
    struct Brackets {
        std::string_view name;
        char32_t left, right;
    };
    static constexpr Brackets kMatrices[] = {
        {"matrix", 0, 0},      {"pmatrix", '(', ')'}, {"bmatrix", '[', ']'},
        {"Bmatrix", '{', '}'}, {"vmatrix", '|', '|'}, {"Vmatrix", U'‖', U'‖'},
        {"smallmatrix", 0, 0},
    };
    Atom atom = Atom::Ord;
    for (const Brackets& kind : kMatrices) {
        if (kind.name == name) {
            grid.left = kind.left;
            grid.right = kind.right;
            grid.gap = name == "smallmatrix" ? 1 : 2;
            if (kind.left != 0) {
                atom = Atom::Inner;
            }
        }
    }
    if (name == "cases" || name == "dcases" || name == "rcases" || name == "drcases") {
        const bool right = name.ends_with("rcases");
        (right ? grid.right : grid.left) = right ? '}' : '{';
        columns = "ll";
        grid.display_cells = name.starts_with('d');
        atom = Atom::Inner;
    } else if (name == "aligned" || name == "align" || name == "align*" || name == "split" ||
               name == "alignat" || name == "alignat*" || name == "alignedat" ||
               name == "eqnarray") {
        grid.pairs = true;
        grid.display_cells = true;
    } else if (name == "gathered" || name == "gather" || name == "gather*" || name == "equation" ||
               name == "multline") {
        grid.display_cells = true;
    }
    static constexpr std::string_view kKnown[] = {
        "array",    "darray",  "subarray", "alignat",  "alignat*", "alignedat",   "matrix",
        "pmatrix",  "bmatrix", "Bmatrix",  "vmatrix",  "Vmatrix",  "smallmatrix", "cases",
        "dcases",   "rcases",  "aligned",  "align",    "align*",   "split",       "eqnarray",
        "gathered", "gather",  "gather*",  "equation", "multline", "CD",          "drcases"};
    if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown)) {
        report(Diagnostic::Kind::UnknownEnvironment, begin, 6,
               "unknown environment {" + name + "}");
    }
    grid.columns = std::move(columns);
    return make(std::move(grid), atom);
}

// The token index of the next `stop` character outside braces, or of what ends the row
// before it.
std::size_t Parser::find_in_row(std::string_view stop) const {
    int braces = 0;
    for (std::size_t at = pos_; at < end_; ++at) {
        const Token& token = tokens_[at];
        if (token.kind == TokenKind::BeginGroup) {
            ++braces;
        } else if (token.kind == TokenKind::EndGroup) {
            if (--braces < 0) {
                return at;
            }
        } else if (braces == 0 && ((token.kind == TokenKind::Char && token.text == stop) ||
                                   closer_of(token) == Scope::Env)) {
            return at;
        }
    }
    return end_;
}

// The tokens up to index `stop`, as a row of their own.
Box Parser::parse_until(std::size_t stop) {
    const std::size_t outer_end = end_;
    end_ = stop;
    ++open_count(Scope::Group);
    Box row = parse_row(Scope::Group);
    --open_count(Scope::Group);
    end_ = outer_end;
    pos_ = std::max(pos_, stop);
    return row;
}

// A commutative diagram: rows of objects joined by @>>> and @<<< arrows, and rows of @VVV and
// @AAA arrows between them, each under an object; @= and @| join with equals signs, @. with
// nothing. Labels go between the arrow's marks: @>f>> has f over it, @VVgV g on its right.
std::vector<std::vector<Box>> Parser::parse_diagram() {
    std::vector<std::vector<Box>> rows;
    while (!at_end() && !peek_command("end")) {
        std::vector<Box> cells;
        bool arrows_only = true;  // a row of vertical arrows, each under an object
        while (true) {
            Box object = parse_until(find_in_row("@"));
            if (!peek_char("@")) {
                if (!arrows_only || !is_empty(object) || cells.empty()) {
                    cells.push_back(std::move(object));
                }
                break;
            }
            ++pos_;
            const std::string mark = at_end() ? "." : std::string(peek().text);
            ++pos_;
            const auto label = [&] {
                Box text = parse_until(find_in_row(mark));
                if (peek_char(mark)) {
                    ++pos_;
                }
                return text;
            };
            if (mark == ">" || mark == "<" || mark == "=") {
                Arrow arrow{mark == ">"   ? ArrowKind::Right
                            : mark == "<" ? ArrowKind::Left
                                          : ArrowKind::Equals,
                            nullptr, nullptr};
                if (mark != "=") {
                    arrow.over = boxed(label());
                    arrow.under = boxed(label());
                }
                arrows_only = false;
                cells.push_back(std::move(object));
                cells.push_back(make(std::move(arrow), Atom::Rel));
            } else {
                Row vertical;
                if (mark == "V" || mark == "A") {
                    vertical.items.push_back(label());
                    vertical.items.push_back(
                        glyph(mark == "V" ? "↓" : "↑", Atom::Ord, mark == "V" ? "v" : "^"));
                    vertical.items.push_back(label());
                } else if (mark == "|") {
                    vertical.items.push_back(glyph("‖", Atom::Ord, "||"));
                }
                if (!cells.empty()) {
                    cells.push_back(make(Row{}));  // under the arrow between two objects
                }
                cells.push_back(make(std::move(vertical)));
            }
        }
        rows.push_back(std::move(cells));
        if (!peek_command("\\")) {
            break;
        }
        ++pos_;
    }
    return rows;
}

}  // namespace formulary::typeset::parsing
