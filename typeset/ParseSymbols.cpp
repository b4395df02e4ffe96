#include "typeset/Canvas.h"
#include "typeset/MathFonts.h"
#include "typeset/ParserState.h"
#include "typeset/Transliterate.h"
#include "typeset/Utf8.h"

namespace formulary::typeset::parsing {

namespace {

// Negated relations that have a character of their own; others get a combining slash.
constexpr std::pair<std::string_view, std::string_view> kNegations[] = {
    {"=", "≠"}, {"∈", "∉"}, {"<", "≮"}, {">", "≯"}, {"≤", "≰"}, {"≥", "≱"},
    {"≡", "≢"}, {"⊂", "⊄"}, {"⊃", "⊅"}, {"⊆", "⊈"}, {"⊇", "⊉"}, {"∼", "≁"},
    {"≈", "≉"}, {"≅", "≇"}, {"∣", "∤"}, {"∥", "∦"}, {"∃", "∄"}, {"≃", "≄"},
};

}  // namespace

Box Parser::symbol(const Symbol& symbol) const {
    Glyph drawn{std::string(symbol.unicode), std::string(symbol.ascii), font_};
    Box box = make(std::move(drawn), symbol.atom);
    box.limits = symbol.limits;
    return box;
}

void Parser::character(std::string_view text, Row& row) {
    if (text == "~") {
        row.items.push_back(make(Space{1}));
        return;
    }
    if (text == "'" || text == "’") {
        prime(row);
        return;
    }
    const bool alphanumeric =
        text.size() == 1 && (is_ascii_letter(text[0]) || (text[0] >= '0' && text[0] <= '9'));
    // A number is one glyph: 6.626 and 10 in 10^{-34} hold together, as their reader sees them.
    const bool digit = text.size() == 1 && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.');
    if (digit && !row.items.empty()) {
        Glyph* number = std::get_if<Glyph>(&row.items.back().node);
        if (number != nullptr && number->font == font_ && !number->prose &&
            row.items.back().atom == Atom::Ord && is_number(number->text) &&
            (text[0] != '.' || number->text.find('.') == std::string::npos)) {
            number->text += text;
            return;
        }
    }
    if (alphanumeric) {
        row.items.push_back(make(Glyph{std::string(text), {}, font_}));
        return;
    }
    if (const Symbol* found = find_glyph(text)) {
        row.items.push_back(symbol(*found));
        return;
    }
    row.items.push_back(make(Glyph{to_charset(text, Charset::Unicode), {}, font_}));
}

void Parser::command(std::string_view name, Row& row) {
    if (const Symbol* found = find_command(name)) {
        row.items.push_back(symbol(*found));
        return;
    }
    if (const CommandInfo* info = find_structural(name)) {
        structural(*info, row);
        return;
    }
    if (name.size() == 1 && !is_ascii_letter(name[0])) {
        character(to_charset(name, Charset::Unicode), row);  // \@ and the like: the character
        return;
    }
    // Unknown: drawn as typed, and spaced like an operator name, so that nothing typed is
    // lost and nothing reads as part of a product.
    const std::string typed = concat({"\\", to_charset(name, Charset::Unicode)});
    report(Diagnostic::Kind::UnknownCommand, taken(), name.size() + 1,
           concat({"unknown command ", typed}));
    row.items.push_back(make(Glyph{typed, {}, MathFont::Upright, true}, Atom::Op));
}

Box Parser::negate(Box box) const {
    Glyph* negated = std::get_if<Glyph>(&box.node);
    if (negated == nullptr) {
        return box;
    }
    const std::string spelling =
        negated->ascii.empty() ? to_charset(negated->text, Charset::Ascii) : negated->ascii;
    negated->ascii = concat({"!", spelling});
    for (const auto& [plain, crossed] : kNegations) {
        if (negated->text == plain) {
            negated->text = crossed;
            return box;
        }
    }
    append_utf8(negated->text, 0x0338);  // combining long solidus overlay
    return box;
}

}  // namespace formulary::typeset::parsing
