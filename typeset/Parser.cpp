#include "typeset/Parser.h"

#include <algorithm>

#include "typeset/BoxTraits.h"
#include "typeset/Canvas.h"
#include "typeset/Delimiters.h"
#include "typeset/ParserState.h"
#include "typeset/Transliterate.h"

namespace formulary::typeset {
namespace parsing {

Box make(Node node, Atom atom) {
    Box box;
    box.node = std::move(node);
    box.atom = atom;
    return box;
}

BoxPtr boxed(Box box) {
    return std::make_unique<Box>(std::move(box));
}

Box glyph(std::string text, Atom atom, std::string ascii) {
    return make(Glyph{std::move(text), std::move(ascii)}, atom);
}

Box prose(std::string text) {
    Glyph run;
    run.text = std::move(text);
    run.prose = true;
    return make(std::move(run));
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_bold(MathFont font) {
    return font == MathFont::Bold || font == MathFont::BoldItalic;
}

Box in_bold(Box content) {
    if (is_empty(content) || std::holds_alternative<Bold>(content.node)) {
        return content;
    }
    const Atom atom = content.atom;
    const Limits limits = content.limits;
    Box out = make(Bold{boxed(std::move(content))}, atom);
    out.limits = limits;
    return out;
}

namespace {

// Whether a box starts with an upright letter: a unit symbol such as the s of \mathrm{s}.
bool starts_upright(const Box& box) {
    if (const Glyph* glyph = std::get_if<Glyph>(&box.node)) {
        return (glyph->font == MathFont::Upright || glyph->prose) && !glyph->text.empty() &&
               is_ascii_letter(glyph->text.front());
    }
    if (const Row* row = std::get_if<Row>(&box.node)) {
        return !row->items.empty() && starts_upright(row->items.front());
    }
    if (const Scripts* scripts = std::get_if<Scripts>(&box.node)) {
        return starts_upright(*scripts->base);
    }
    return false;
}

}  // namespace

void mark_micro_prefixes(Row& row) {
    for (std::size_t k = 0; k < row.items.size(); ++k) {
        Glyph* glyph = std::get_if<Glyph>(&row.items[k].node);
        if (glyph == nullptr || glyph->text != "μ") {
            continue;
        }
        const bool before_unit = k + 1 < row.items.size() && starts_upright(row.items[k + 1]);
        if (glyph->font == MathFont::Upright || before_unit) {
            glyph->ascii.assign(1, 'u');
        }
    }
}

bool is_number(std::string_view text) {
    return !text.empty() && (text.front() >= '0' && text.front() <= '9') &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

const Infix* infix_fraction(const Token& token) {
    static constexpr Infix kInfixes[] = {
        {"over", true, 0, 0},        {"above", true, 0, 0},      {"atop", false, 0, 0},
        {"choose", false, '(', ')'}, {"brace", false, '{', '}'}, {"brack", false, '[', ']'},
    };
    if (token.kind != TokenKind::Command) {
        return nullptr;
    }
    for (const Infix& infix : kInfixes) {
        if (infix.name == token.text) {
            return &infix;
        }
    }
    return nullptr;
}

bool is_empty_row(const Box& box) {
    const Row* row = std::get_if<Row>(&box.node);
    return row != nullptr && row->items.empty();
}

// The scope that the rest of a group belongs to, for a switch such as \displaystyle that
// lasts to its end. Whatever closes an open scope ends the rest, so the scope only matters
// at the top level.
Scope Parser::innermost_scope() const {
    Scope scope = Scope::Top;
    for (Scope inner : {Scope::Group, Scope::Left, Scope::Env, Scope::Math}) {
        if (is_open(inner)) {
            scope = inner;
        }
    }
    return scope;
}

Scope Parser::closer_of(const Token& token) const {
    switch (token.kind) {
        case TokenKind::EndGroup:
            return Scope::Group;
        case TokenKind::Align:
            return Scope::Env;
        case TokenKind::Char:
            return token.text == "$" && is_open(Scope::Math) ? Scope::Math : Scope::None;
        case TokenKind::Command:
            if (token.text == "right" || token.text == "middle") {
                return Scope::Left;
            }
            if (token.text == "\\" || token.text == "cr" || token.text == "newline" ||
                token.text == "end") {
                return Scope::Env;
            }
            return Scope::None;
        default:
            return Scope::None;
    }
}

bool Parser::closes(Scope scope, const Token& token) const {
    const Scope owner = closer_of(token);
    if (scope == Scope::Top) {
        return owner == Scope::Env && token.text != "end";
    }
    return owner == scope;
}

Box Parser::parse() {
    std::vector<bool> rules;
    auto rows = parse_cells(Scope::Top, rules);
    if (rows.size() == 1 && rows[0].size() == 1) {
        return std::move(rows[0][0]);
    }
    Matrix grid;
    grid.rows = std::move(rows);
    grid.rule_above = std::move(rules);
    grid.pairs = true;
    grid.display_cells = true;
    return make(std::move(grid));
}

Box Parser::parse_row(Scope scope) {
    Nesting nesting(depth_);
    if (depth_ > kMaxDepth) {
        return source_rest();
    }
    Row row;
    std::optional<std::size_t> split;  // where \over, \choose and the like divide the row
    const Infix* split_kind = nullptr;
    while (true) {
        skip_spaces();
        if (at_end()) {
            break;
        }
        const Token token = peek();
        if (const Scope owner = closer_of(token); owner != Scope::None) {
            if (closes(scope, token) || is_open(owner)) {
                break;
            }
            ++pos_;
            stray(token, row);
            continue;
        }
        if (const Infix* infix = infix_fraction(token); infix != nullptr) {
            ++pos_;
            if (infix->name == "above") {
                skip_dimension();
            }
            if (!split) {
                split = row.items.size();
                split_kind = infix;
            }
            continue;
        }
        parse_item(row);
    }
    mark_micro_prefixes(row);
    if (!split) {
        return make(std::move(row));
    }
    Row numerator;
    numerator.items.assign(std::make_move_iterator(row.items.begin()),
                           std::make_move_iterator(row.items.begin() + *split));
    row.items.erase(row.items.begin(), row.items.begin() + *split);
    Fraction fraction;
    fraction.numerator = boxed(make(std::move(numerator)));
    fraction.denominator = boxed(make(std::move(row)));
    fraction.bar = split_kind->bar;
    fraction.left = split_kind->left;
    fraction.right = split_kind->right;
    return make(std::move(fraction), Atom::Inner);
}

std::vector<std::vector<Box>> Parser::parse_cells(Scope scope, std::vector<bool>& rules) {
    std::vector<std::vector<Box>> rows(1);
    rules.assign(1, false);
    while (true) {
        skip_spaces();
        while (peek_command("hline") || peek_command("hdashline")) {
            ++pos_;
            rules.back() = true;
            skip_spaces();
        }
        rows.back().push_back(parse_row(scope));
        if (peek_is(TokenKind::Align)) {
            ++pos_;
            continue;
        }
        if (peek_command("\\") || peek_command("cr") || peek_command("newline")) {
            ++pos_;
            parse_optional();  // a row's extra depth, as in \\[2pt]
            rows.emplace_back();
            rules.push_back(false);
            continue;
        }
        break;
    }
    if (rows.size() > 1 && rows.back().size() == 1 && is_empty_row(rows.back()[0])) {
        rows.pop_back();  // after a final \\, as is common; its rule stays under the grid
    } else {
        rules.push_back(false);
    }
    return rows;
}

void Parser::parse_item(Row& row) {
    const Token token = peek();
    switch (token.kind) {
        case TokenKind::BeginGroup:
            row.items.push_back(parse_group());
            return;
        case TokenKind::Sup:
            attach_script(row, true);
            return;
        case TokenKind::Sub:
            attach_script(row, false);
            return;
        case TokenKind::Char:
            ++pos_;
            character(token.text, row);
            return;
        case TokenKind::Command:
            ++pos_;
            command(token.text, row);
            return;
        default:
            ++pos_;
            return;
    }
}

Box Parser::parse_group() {
    const Token open = peek();
    ++pos_;
    ++open_count(Scope::Group);
    const MathFont font = font_;
    Box row = parse_row(Scope::Group);
    font_ = font;
    --open_count(Scope::Group);
    if (peek_is(TokenKind::EndGroup)) {
        ++pos_;
    } else {
        report(Diagnostic::Kind::UnbalancedGroup, open, 1, "a { that is never closed");
    }
    return row;
}

Box Parser::parse_argument() {
    skip_spaces();
    if (at_end()) {
        diagnostics_.push_back({Diagnostic::Kind::MissingArgument, source_.size(), 0,
                                "an argument is missing at the end"});
        return make(Row{});
    }
    const Token& token = peek();
    if (token.kind == TokenKind::BeginGroup) {
        return parse_group();
    }
    if (closer_of(token) != Scope::None || token.kind == TokenKind::Sup ||
        token.kind == TokenKind::Sub) {
        report(Diagnostic::Kind::MissingArgument, token, 0, "an argument is missing here");
        return make(Row{});
    }
    Nesting nesting(depth_);
    if (depth_ > kMaxDepth) {
        return source_rest();
    }
    Row row;
    parse_item(row);
    if (row.items.size() == 1) {
        return std::move(row.items[0]);
    }
    return make(std::move(row));
}

// [ ... ] after a command, up to the matching ], outside braces.
std::optional<Box> Parser::parse_optional() {
    skip_spaces();
    if (!peek_char("[")) {
        return std::nullopt;
    }
    int braces = 0;
    int brackets = 0;
    std::size_t close = pos_ + 1;
    for (; close < end_; ++close) {
        const Token& token = tokens_[close];
        if (token.kind == TokenKind::BeginGroup) {
            ++braces;
        } else if (token.kind == TokenKind::EndGroup) {
            if (--braces < 0) {
                return std::nullopt;
            }
        } else if (braces == 0 && token.kind == TokenKind::Char && token.text == "[") {
            ++brackets;
        } else if (braces == 0 && token.kind == TokenKind::Char && token.text == "]") {
            if (brackets-- == 0) {
                break;
            }
        }
    }
    if (close >= end_) {
        return std::nullopt;
    }
    const std::size_t outer_end = end_;
    ++pos_;
    end_ = close;
    ++open_count(Scope::Group);  // a stray } inside must not close anything outside
    Box content = parse_row(Scope::Group);
    --open_count(Scope::Group);
    end_ = outer_end;
    pos_ = close + 1;
    return content;
}

// The source text of a braced argument: an environment's name ({pmatrix}) or columns ({cc|c}).
std::string Parser::read_raw_argument() {
    skip_spaces();
    if (!peek_is(TokenKind::BeginGroup)) {
        if (at_end() || closer_of(peek()) != Scope::None) {
            return {};
        }
        return std::string(tokens_[pos_++].text);
    }
    const std::size_t start = ++pos_;
    int level = 0;
    while (!at_end()) {
        if (peek().kind == TokenKind::BeginGroup) {
            ++level;
        } else if (peek().kind == TokenKind::EndGroup && level-- == 0) {
            break;
        }
        ++pos_;
    }
    const std::string_view raw = source_between(start, pos_);
    if (!at_end()) {
        ++pos_;
    }
    return std::string(raw);
}

// Beyond the nesting limit: the rest of the current group, as its source text.
Box Parser::source_rest() {
    const std::size_t start = pos_;
    int level = 0;
    while (!at_end()) {
        const Token& token = peek();
        if (token.kind == TokenKind::BeginGroup) {
            ++level;
        } else if (level == 0 && closer_of(token) != Scope::None) {
            break;
        } else if (token.kind == TokenKind::EndGroup) {
            --level;
        }
        ++pos_;
    }
    if (start == pos_) {
        return make(Row{});
    }
    return prose(to_charset(source_between(start, pos_), Charset::Unicode));
}

// A closing token that closes nothing: a \right without \left still shows its bracket.
void Parser::stray(const Token& token, Row& row) {
    if (token.kind == TokenKind::EndGroup) {
        report(Diagnostic::Kind::UnbalancedGroup, token, 1, "a } that closes no group");
        return;
    }
    if (token.kind != TokenKind::Command) {
        return;
    }
    if (token.text == "right" || token.text == "end") {
        report(Diagnostic::Kind::UnbalancedGroup, token, token.text.size() + 1,
               concat({"\\", token.text,
                       token.text == "end" ? " without \\begin" : " without \\left"}));
    }
    if (token.text == "end") {
        read_raw_argument();
    } else if (token.text == "right" || token.text == "middle") {
        if (const auto delimiter = read_delimiter(); delimiter && *delimiter != 0) {
            row.items.push_back(delimiter_box(*delimiter, Atom::Close));
        }
    }
}

void Parser::attach_script(Row& row, bool sup) {
    ++pos_;
    Box argument = parse_argument();
    Scripts* scripts = row.items.empty() ? nullptr : std::get_if<Scripts>(&row.items.back().node);
    if (scripts != nullptr) {
        BoxPtr& slot = sup ? scripts->sup : scripts->sub;
        if (!slot) {
            slot = boxed(std::move(argument));
            return;
        }
    }
    // A script with no base, or a second superscript, starts a script of an empty base.
    Box wrapper;
    Scripts fresh;
    if (!row.items.empty() && scripts == nullptr &&
        !std::holds_alternative<Space>(row.items.back().node)) {
        wrapper.atom = row.items.back().atom;
        wrapper.limits = row.items.back().limits;
        fresh.base = boxed(std::move(row.items.back()));
        row.items.pop_back();
    } else {
        fresh.base = boxed(make(Row{}));
    }
    (sup ? fresh.sup : fresh.sub) = boxed(std::move(argument));
    wrapper.node = std::move(fresh);
    row.items.push_back(std::move(wrapper));
}

// A prime is a superscript, as in TeX: it joins the superscript of what it follows, so that
// (u/v)′ and f₁′ keep it at their top right.
void Parser::prime(Row& row) {
    const auto primes = [](const Box& box) {
        const Glyph* glyph = std::get_if<Glyph>(&box.node);
        return glyph != nullptr && glyph->text.starts_with("′") && glyph->ascii.starts_with("'");
    };
    if (row.items.empty() || std::holds_alternative<Space>(row.items.back().node)) {
        row.items.push_back(glyph("′", Atom::Ord, "'"));
        return;
    }
    Scripts* scripts = std::get_if<Scripts>(&row.items.back().node);
    if (scripts != nullptr && scripts->sup && primes(*scripts->sup)) {
        Glyph& marks = std::get<Glyph>(scripts->sup->node);
        marks.text += "′";
        marks.ascii += "'";
        return;
    }
    if (scripts != nullptr && !scripts->sup) {
        scripts->sup = boxed(glyph("′", Atom::Ord, "'"));
        return;
    }
    Box wrapper;
    wrapper.atom = row.items.back().atom;
    wrapper.limits = row.items.back().limits;
    Scripts fresh;
    fresh.base = boxed(std::move(row.items.back()));
    fresh.sup = boxed(glyph("′", Atom::Ord, "'"));
    wrapper.node = std::move(fresh);
    row.items.back() = std::move(wrapper);
}

// A dimension written without braces, as after \kern or \above: -2mu, 0.5em. Whether it
// is negative.
bool Parser::skip_dimension() {
    skip_spaces();
    bool negative = false;
    for (int taken = 0; taken < 12 && peek_is(TokenKind::Char); ++taken, ++pos_) {
        const char c = peek().text[0];
        if (!(is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) {
            break;
        }
        negative = negative || c == '-';
    }
    return negative;
}

}  // namespace parsing

ParsedFormula parse_formula(std::string_view latex) {
    parsing::Parser parser(latex);
    Box tree = parser.parse();
    return {std::move(tree), parser.take_diagnostics()};
}

std::vector<Diagnostic> diagnose(std::string_view latex) {
    std::vector<Diagnostic> found = parse_formula(latex).diagnostics;
    std::stable_sort(found.begin(), found.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.offset < b.offset; });
    return found;
}

std::vector<std::string> unknown_commands(std::string_view latex) {
    std::vector<std::string> names;
    for (const Diagnostic& diagnostic : diagnose(latex)) {
        if (diagnostic.kind == Diagnostic::Kind::UnknownCommand) {
            names.push_back(std::string(latex.substr(diagnostic.offset, diagnostic.length)));
        } else if (diagnostic.kind == Diagnostic::Kind::UnknownEnvironment) {
            names.push_back(diagnostic.message.substr(diagnostic.message.find('{')));
        }
    }
    return names;
}

}  // namespace formulary::typeset
