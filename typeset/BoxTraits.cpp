#include "typeset/BoxTraits.h"

#include <algorithm>

#include "typeset/TextWidth.h"
#include "typeset/Transliterate.h"
#include "typeset/Utf8.h"

namespace formulary::typeset {

std::string shown_text(const Glyph& glyph, Charset charset) {
    if (charset == Charset::Ascii) {
        return glyph.ascii.empty() ? to_charset(glyph.text, Charset::Ascii) : glyph.ascii;
    }
    if (!changes_letters(glyph.font)) {
        return glyph.text;
    }
    std::string out;
    for (std::size_t at = 0; at < glyph.text.size();) {
        const CodePoint cp = decode_utf8(glyph.text, at);
        out += in_font(cp.value, glyph.font);
        at += cp.length;
    }
    return out;
}

bool is_ascii_word(const Glyph& glyph) {
    if (glyph.prose) {
        return false;
    }
    const std::string text = shown_text(glyph, Charset::Ascii);
    return text.size() > 1 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

std::optional<std::string> single_character(const Box& box) {
    const Box* inner = &box;
    while (true) {
        if (const Row* row = std::get_if<Row>(&inner->node); row && row->items.size() == 1) {
            inner = &row->items[0];
        } else if (const Bold* bold = std::get_if<Bold>(&inner->node)) {
            inner = bold->content.get();
        } else {
            break;
        }
    }
    const Glyph* glyph = std::get_if<Glyph>(&inner->node);
    if (glyph == nullptr || glyph->text.empty()) {
        return std::nullopt;
    }
    std::string text = shown_text(*glyph, Charset::Unicode);
    const CodePoint cp = decode_utf8(text, 0);
    if (static_cast<std::size_t>(cp.length) != text.size() || codepoint_width(cp.value) != 1) {
        return std::nullopt;
    }
    return text;
}

bool plain_text(const Box& box, std::string& out) {
    if (const Glyph* glyph = std::get_if<Glyph>(&box.node)) {
        out += shown_text(*glyph, Charset::Unicode);
        return true;
    }
    if (const Space* space = std::get_if<Space>(&box.node)) {
        out.append(std::max(space->columns, 0), ' ');
        return true;
    }
    if (const Row* row = std::get_if<Row>(&box.node)) {
        return std::all_of(row->items.begin(), row->items.end(),
                           [&](const Box& item) { return plain_text(item, out); });
    }
    return false;
}

const Box& ungrouped(const Box& box) {
    const Row* row = std::get_if<Row>(&box.node);
    if (row == nullptr || row->items.size() != 1 || row->style != StyleChange::None) {
        return box;
    }
    return ungrouped(row->items[0]);
}

bool is_digit_glyph(const Box& box) {
    const Glyph* glyph = std::get_if<Glyph>(&box.node);
    return glyph != nullptr && !glyph->text.empty() &&
           std::all_of(glyph->text.begin(), glyph->text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool simple_script(const Box& box) {
    if (std::holds_alternative<Glyph>(box.node)) {
        return true;
    }
    const Row* row = std::get_if<Row>(&box.node);
    if (row == nullptr || row->items.empty()) {
        return false;
    }
    if (row->items.size() == 1) {
        return simple_script(row->items[0]);
    }
    return std::all_of(row->items.begin(), row->items.end(), is_digit_glyph);
}

bool atomic(const Box& box) {
    if (const Row* row = std::get_if<Row>(&box.node)) {
        if (row->items.size() == 1) {
            return atomic(row->items[0]);
        }
        return std::all_of(row->items.begin(), row->items.end(), [](const Box& item) {
            return item.atom == Atom::Ord && !std::holds_alternative<Space>(item.node) &&
                   !std::holds_alternative<Scripts>(item.node) && atomic(item);
        });
    }
    if (const Scripts* scripts = std::get_if<Scripts>(&box.node)) {
        return atomic(*scripts->base);
    }
    return !std::holds_alternative<Fraction>(box.node) && !std::holds_alternative<Space>(box.node);
}

bool is_empty(const Box& box) {
    const Row* row = std::get_if<Row>(&box.node);
    return row != nullptr && std::all_of(row->items.begin(), row->items.end(),
                                         [](const Box& item) { return is_empty(item); });
}

bool bare_radicand(const Box& box) {
    if (single_character(box) || is_digit_glyph(box) || is_empty(box)) {
        return true;
    }
    const Row* row = std::get_if<Row>(&box.node);
    return row != nullptr && !row->items.empty() &&
           std::all_of(row->items.begin(), row->items.end(), is_digit_glyph);
}

}  // namespace formulary::typeset
