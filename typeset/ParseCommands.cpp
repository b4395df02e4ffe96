#include <cstdlib>

#include "typeset/Delimiters.h"
#include "typeset/MathFonts.h"
#include "typeset/ParserState.h"

namespace formulary::typeset::parsing {

void Parser::structural(const CommandInfo& info, Row& row) {
    auto& items = row.items;
    switch (info.cmd) {
        case Cmd::Space:
            items.push_back(make(Space{info.param}));
            return;
        case Cmd::HSpace: {
            if (peek_char("*")) {
                ++pos_;
            }
            const std::string size = read_raw_argument();
            items.push_back(make(Space{size.starts_with('-') ? -1 : 1}));
            return;
        }
        case Cmd::Kern:  // a dimension follows without braces: \kern-2mu
            items.push_back(make(Space{skip_dimension() ? -1 : 1}));
            return;
        case Cmd::Fraction:
        case Cmd::Binomial: {
            if (static_cast<FractionStyle>(info.param) == FractionStyle::Continued) {
                parse_optional();  // \cfrac[l]: where the numerator sits
            }
            Fraction fraction;
            fraction.numerator = boxed(parse_argument());
            fraction.denominator = boxed(parse_argument());
            fraction.style = static_cast<FractionStyle>(info.param);
            fraction.bar = info.cmd == Cmd::Fraction;
            if (!fraction.bar) {
                fraction.left = '(';
                fraction.right = ')';
            }
            items.push_back(make(std::move(fraction), Atom::Inner));
            return;
        }
        case Cmd::Sqrt: {
            Root root;
            if (auto index = parse_optional()) {
                root.index = boxed(std::move(*index));
            }
            root.radicand = boxed(parse_argument());
            items.push_back(make(std::move(root)));
            return;
        }
        case Cmd::Limits:
        case Cmd::NoLimits:
            if (!items.empty()) {
                items.back().limits = info.cmd == Cmd::Limits ? Limits::Always : Limits::Side;
            }
            return;
        case Cmd::Accent: {
            const auto kind = static_cast<AccentKind>(info.param);
            Box box = make(Accent{boxed(parse_argument()), kind});
            if (kind == AccentKind::Overbrace || kind == AccentKind::Underbrace) {
                box.limits = Limits::Always;  // its label goes over or under the brace
            }
            items.push_back(std::move(box));
            return;
        }
        case Cmd::Font: {
            const MathFont font = font_;
            font_ = static_cast<MathFont>(info.param);
            Box argument = parse_argument();
            items.push_back(is_bold(font_) ? in_bold(std::move(argument)) : std::move(argument));
            font_ = font;
            return;
        }
        case Cmd::FontSwitch:
            font_ = static_cast<MathFont>(info.param);
            if (is_bold(font_)) {  // \bf: the rest of the group is bold
                items.push_back(in_bold(parse_row(innermost_scope())));
            }
            return;
        case Cmd::Text:
            items.push_back(parse_text_argument());
            return;
        case Cmd::OperatorName: {
            const bool limits = peek_char("*");
            if (limits) {
                ++pos_;
            }
            const MathFont font = font_;
            font_ = MathFont::Plain;
            Box name = parse_argument();
            font_ = font;
            name.atom = Atom::Op;
            name.limits = limits || info.param == 1 ? Limits::DisplayOnly : Limits::Side;
            items.push_back(std::move(name));
            return;
        }
        case Cmd::MathClass: {
            Box content = parse_argument();
            content.atom = static_cast<Atom>(info.param);
            if (content.atom == Atom::Op) {
                content.limits = Limits::DisplayOnly;
            }
            items.push_back(std::move(content));
            return;
        }
        case Cmd::Left:
            items.push_back(parse_left());
            return;
        case Cmd::Big:
            if (const auto delimiter = read_delimiter(); delimiter && *delimiter != 0) {
                const Symbol* natural = find_glyph(delimiter_glyph(*delimiter, Charset::Unicode));
                const Atom own = natural != nullptr ? natural->atom : Atom::Ord;
                // Plain \big keeps the bracket's own class; \bigl, \bigr, \bigm set one.
                items.push_back(delimiter_box(
                    *delimiter, info.param < 0 ? own : static_cast<Atom>(info.param)));
            }
            return;
        case Cmd::Begin:
            items.push_back(parse_environment());
            return;
        case Cmd::Not:
            items.push_back(negate(parse_argument()));
            return;
        case Cmd::Boxed:
            if (info.param == 2) {  // \fcolorbox{frame}{background}{text}: its colours go
                read_raw_argument();
                read_raw_argument();
            }
            items.push_back(
                make(Framed{boxed(info.param >= 1 ? parse_text_argument() : parse_argument())}));
            return;
        case Cmd::SkipThenText:
            read_raw_argument();
            items.push_back(parse_text_argument());
            return;
        case Cmd::Rule:  // a drawn rule: space in a terminal
            parse_optional();
            read_raw_argument();
            read_raw_argument();
            items.push_back(make(Space{1}));
            return;
        case Cmd::MathChoice: {  // the display form; the other three are never drawn
            Box display = parse_argument();
            for (int skipped = 0; skipped < 3; ++skipped) {
                read_raw_argument();
            }
            items.push_back(std::move(display));
            return;
        }
        case Cmd::GenFrac: {
            // \genfrac{left}{right}{bar thickness}{style}{numerator}{denominator}
            const auto delimiter = [&] {
                const std::string text = read_raw_argument();
                const bool command = text.starts_with('\\');
                return delimiter_named(command ? std::string_view(text).substr(1) : text, command)
                    .value_or(0);
            };
            Fraction fraction;
            fraction.left = delimiter();
            fraction.right = delimiter();
            const std::string thickness = read_raw_argument();
            fraction.bar = thickness.empty() || std::strtod(thickness.c_str(), nullptr) != 0;
            const std::string style = read_raw_argument();
            fraction.style = style == "0"    ? FractionStyle::Display
                             : style.empty() ? FractionStyle::Auto
                                             : FractionStyle::Text;
            fraction.numerator = boxed(parse_argument());
            fraction.denominator = boxed(parse_argument());
            items.push_back(make(std::move(fraction), Atom::Inner));
            return;
        }
        case Cmd::Wrap: {
            // \bra{ψ} ⟨ψ|, \ket{ψ} |ψ⟩, \braket{φ|ψ} ⟨φ|ψ⟩, \set{x} {x}
            static constexpr char32_t kSides[][2] = {
                {U'⟨', U'|'}, {U'|', U'⟩'}, {U'⟨', U'⟩'}, {U'{', U'}'}};
            Delimited wrapped;
            wrapped.delimiters = {kSides[info.param][0], kSides[info.param][1]};
            wrapped.parts.push_back(parse_argument());
            items.push_back(make(std::move(wrapped), Atom::Inner));
            return;
        }
        case Cmd::SkipArgument:
        case Cmd::SkipThenArgument: {
            const Token command = taken();
            const std::string skipped = read_raw_argument();
            if (info.param == 1) {
                report(Diagnostic::Kind::IgnoredArgument, command, command.text.size() + 1,
                       "the terminal does not show \\" + std::string(command.text) + "{" + skipped +
                           "}");
            }
            if (info.cmd == Cmd::SkipThenArgument) {
                items.push_back(parse_argument());
            }
            return;
        }
        case Cmd::Nothing:
            return;
        case Cmd::Content:
            items.push_back(parse_argument());
            return;
        case Cmd::Phantom:
        case Cmd::HPhantom:
            items.push_back(make(Phantom{boxed(parse_argument()), info.cmd == Cmd::Phantom}));
            return;
        case Cmd::VPhantom:
            parse_argument();
            return;
        case Cmd::Tag: {
            if (peek_char("*")) {
                ++pos_;
            }
            items.push_back(make(Space{4}));
            Row tag;
            tag.items.push_back(glyph("("));
            tag.items.push_back(parse_text_argument());
            tag.items.push_back(glyph(")"));
            items.push_back(make(std::move(tag)));
            return;
        }
        case Cmd::Pmod:
        case Cmd::Pod: {
            items.push_back(make(Space{2}));
            Row mod;
            mod.items.push_back(glyph("(", Atom::Open));
            if (info.cmd == Cmd::Pmod) {
                mod.items.push_back(glyph("mod", Atom::Op));
            }
            mod.items.push_back(parse_argument());
            mod.items.push_back(glyph(")", Atom::Close));
            items.push_back(make(std::move(mod)));
            return;
        }
        case Cmd::Mod:
            items.push_back(make(Space{2}));
            items.push_back(glyph("mod", Atom::Op));
            return;
        case Cmd::OverSet:
        case Cmd::UnderSet:
        case Cmd::StackRel: {
            Box label = parse_argument();
            Box base = parse_argument();
            const Atom atom = info.cmd == Cmd::StackRel ? Atom::Rel : base.atom;
            Stack stack;
            stack.base = boxed(std::move(base));
            (info.cmd == Cmd::UnderSet ? stack.under : stack.over) = boxed(std::move(label));
            items.push_back(make(std::move(stack), atom));
            return;
        }
        case Cmd::XArrow: {
            Arrow arrow{static_cast<ArrowKind>(info.param), nullptr, nullptr};
            if (auto under = parse_optional()) {
                arrow.under = boxed(std::move(*under));
            }
            arrow.over = boxed(parse_argument());
            items.push_back(make(std::move(arrow), Atom::Rel));
            return;
        }
        case Cmd::Substack: {
            skip_spaces();
            if (!peek_is(TokenKind::BeginGroup)) {
                items.push_back(parse_argument());
                return;
            }
            ++pos_;
            ++open_count(Scope::Group);
            ++open_count(Scope::Env);
            Matrix stack;
            stack.rows = parse_cells(Scope::Env, stack.rule_above);
            stack.gap = 1;
            --open_count(Scope::Env);
            --open_count(Scope::Group);
            if (peek_is(TokenKind::EndGroup)) {
                ++pos_;
            }
            items.push_back(make(std::move(stack)));
            return;
        }
        case Cmd::Style: {
            Row rest;
            rest.items.push_back(parse_row(innermost_scope()));
            rest.style = static_cast<StyleChange>(info.param);
            items.push_back(make(std::move(rest)));
            return;
        }
    }
}

std::optional<char32_t> Parser::read_delimiter() {
    skip_spaces();
    if (at_end()) {
        return std::nullopt;
    }
    const Token& token = peek();
    if (token.kind != TokenKind::Char && token.kind != TokenKind::Command) {
        return std::nullopt;
    }
    const auto delimiter = delimiter_named(token.text, token.kind == TokenKind::Command);
    if (delimiter) {
        ++pos_;
    }
    return delimiter;
}

Box Parser::delimiter_box(char32_t delimiter, Atom atom) const {
    return glyph(delimiter_glyph(delimiter, Charset::Unicode), atom,
                 delimiter_glyph(delimiter, Charset::Ascii));
}

Box Parser::parse_left() {
    const Token left = taken();
    Delimited delimited;
    delimited.delimiters.push_back(read_delimiter().value_or(0));
    ++open_count(Scope::Left);
    while (true) {
        delimited.parts.push_back(parse_row(Scope::Left));
        if (peek_command("middle")) {
            ++pos_;
            delimited.delimiters.push_back(read_delimiter().value_or(0));
            continue;
        }
        const bool closed = peek_command("right");
        if (closed) {
            ++pos_;
        } else {
            report(Diagnostic::Kind::UnbalancedGroup, left, 5, "\\left without \\right");
        }
        --open_count(Scope::Left);
        delimited.delimiters.push_back(closed ? read_delimiter().value_or(0) : 0);
        break;
    }
    return make(std::move(delimited), Atom::Inner);
}

}  // namespace formulary::typeset::parsing
