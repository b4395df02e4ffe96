#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "typeset/Box.h"
#include "typeset/Commands.h"
#include "typeset/Formula.h"
#include "typeset/Parser.h"
#include "typeset/Symbols.h"
#include "typeset/Tokenizer.h"

// The parser's one class and its helpers. Its parts live one file per construct: rows,
// groups, arguments and scripts (Parser.cpp), symbols and characters, the commands that
// build a construct, environments, and text.
namespace formulary::typeset::parsing {

// The constructs that a token can close: `}` a group, \right a \left, `&` and `\\` a cell
// of an environment (or of the formula itself), `$` math inside \text.
enum class Scope { None, Top, Group, Left, Env, Math };

Box make(Node node, Atom atom = Atom::Ord);
BoxPtr boxed(Box box);
Box glyph(std::string text, Atom atom = Atom::Ord, std::string ascii = {});
// A run of \text: never spaced as a word.
Box prose(std::string text);
bool is_ascii_letter(char c);
bool is_bold(MathFont font);
// Bold content is marked as a whole, for the character sets that cannot draw bold letters.
Box in_bold(Box content);
// μ before a unit, or upright in one, is the micro prefix: ASCII writes it u (us, um), as
// the SI allows where μ cannot be written, and keeps mu for the quantity μ.
void mark_micro_prefixes(Row& row);
bool is_number(std::string_view text);
bool is_empty_row(const Box& box);

// The commands that divide a row into the two parts of a fraction: a \over b.
struct Infix {
    std::string_view name;
    bool bar;
    char32_t left, right;
};
const Infix* infix_fraction(const Token& token);

class Parser {
public:
    explicit Parser(std::string_view source)
        : source_(source), tokens_(tokenize(source)), end_(tokens_.size()) {}

    Box parse();

    // What could not be taken as written, in the order met.
    std::vector<Diagnostic> take_diagnostics() { return std::move(diagnostics_); }

private:
    // Counts one level of nesting for as long as it lives.
    struct Nesting {
        explicit Nesting(int& depth) : depth_(++depth) {}
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth_;
    };

    bool at_end() const { return pos_ >= end_; }
    const Token& peek() const { return tokens_[pos_]; }
    bool peek_is(TokenKind kind) const { return !at_end() && peek().kind == kind; }
    bool peek_command(std::string_view name) const {
        return peek_is(TokenKind::Command) && peek().text == name;
    }
    bool peek_char(std::string_view c) const {
        return peek_is(TokenKind::Char) && peek().text == c;
    }
    void skip_spaces() {
        while (peek_is(TokenKind::Space)) {
            ++pos_;
        }
    }
    bool is_open(Scope scope) const { return open_[static_cast<int>(scope)] > 0; }
    int& open_count(Scope scope) { return open_[static_cast<int>(scope)]; }

    Scope closer_of(const Token& token) const;
    Scope innermost_scope() const;
    bool closes(Scope scope, const Token& token) const;

    Box parse_row(Scope scope);
    std::vector<std::vector<Box>> parse_cells(Scope scope, std::vector<bool>& rules);
    void parse_item(Row& row);
    Box parse_argument();
    Box parse_group();
    std::optional<Box> parse_optional();
    std::string read_raw_argument();
    Box source_rest();
    void stray(const Token& token, Row& row);
    void attach_script(Row& row, bool sup);
    void character(std::string_view text, Row& row);
    void prime(Row& row);
    bool skip_dimension();
    Box symbol(const Symbol& symbol) const;
    void command(std::string_view name, Row& row);
    void structural(const CommandInfo& info, Row& row);
    std::optional<char32_t> read_delimiter();
    Box delimiter_box(char32_t delimiter, Atom atom) const;
    Box parse_left();
    Box parse_environment();
    std::vector<std::vector<Box>> parse_diagram();
    std::size_t find_in_row(std::string_view stop) const;
    Box parse_until(std::size_t stop);
    Box parse_text_argument();
    void parse_text_body(Row& out, std::string& text);
    void text_command(std::string_view name, Row& out, std::string& text);
    Box negate(Box box) const;

    // The source text of the tokens [first, last).
    std::string_view source_between(std::size_t first, std::size_t last) const {
        const auto offset = [&](std::size_t i) {
            return i < tokens_.size() ? tokens_[i].offset : source_.size();
        };
        return source_.substr(offset(first), offset(last) - offset(first));
    }

    void report(Diagnostic::Kind kind, const Token& token, std::size_t length,
                std::string message) {
        diagnostics_.push_back({kind, token.offset, length, std::move(message)});
    }
    // The token just taken.
    const Token& taken() const { return tokens_[pos_ - 1]; }

    std::vector<Diagnostic> diagnostics_;
    std::string_view source_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::size_t end_;
    MathFont font_ = MathFont::Plain;
    int depth_ = 0;
    int open_[6] = {};
};

}  // namespace formulary::typeset::parsing
