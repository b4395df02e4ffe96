#include <algorithm>

#include "typeset/BoxTraits.h"
#include "typeset/LayoutEngine.h"
#include "typeset/ScriptChars.h"
#include "typeset/Transliterate.h"

namespace formulary::typeset {

std::optional<std::string> Layout::script_chars(const Box& box, bool sup) const {
    std::string text;
    if (!plain_text(box, text)) {
        return std::nullopt;
    }
    // Primes are characters of their own in either character set: f′(x), f'(x).
    if (sup && is_primes(text)) {
        return ascii_ ? to_charset(text, Charset::Ascii) : text;
    }
    if (ascii_) {
        return std::nullopt;
    }
    return sup ? to_superscript(text) : to_subscript(text);
}

// One rule for every script, in display and inline math alike: written in superscript or
// subscript characters when every character has one (x², vₘₐₓ), otherwise on one line after
// ^ or _, in brackets unless it is a single symbol or number (t_y, x^ζ, K_(cd), e^(x/2)).
std::optional<ScriptPicture> Layout::script_picture(const Box* box, bool sup) const {
    if (box == nullptr) {
        return std::nullopt;
    }
    if (auto chars = script_chars(*box, sup)) {
        return ScriptPicture{text_line(std::move(*chars)), true, true};
    }
    return ScriptPicture{draw(*box, Style{Level::Script, true}), false, simple_script(*box)};
}

Picture Layout::scripts(const Scripts& s, const Box& box, Style style) const {
    const bool limits =
        !style.flat && (box.limits == Limits::Always ||
                        (box.limits == Limits::DisplayOnly && style.level == Level::Display));
    if (limits) {
        return stacked_labels(*s.base, s.sup.get(), s.sub.get(), style);
    }
    Picture base = draw(*s.base, style);
    // A fraction takes its scripts as a whole: ((a + b)/c)ⁿ, never a + bⁿ over c.
    if (const Fraction* f = std::get_if<Fraction>(&s.base->node); f && f->bar) {
        base = bracketed(std::move(base), '(', ')', true);
    }
    return attach(std::move(base), script_picture(s.sup.get(), true),
                  script_picture(s.sub.get(), false));
}

Picture Layout::attach(Picture base, std::optional<ScriptPicture> sup,
                       std::optional<ScriptPicture> sub) const {
    if (!sup && !sub) {
        return base;
    }
    // Each script as one row: its characters, or its mark and the script, bracketed unless
    // simple: x², x_(max)^(n+1).
    const auto written = [](ScriptPicture& s, std::string_view mark) {
        if (s.chars) {
            return std::move(s.picture);
        }
        if (s.simple) {
            return beside({text_line(std::string(mark)), std::move(s.picture)});
        }
        return beside({text_line(concat({mark, "("})), std::move(s.picture), text_line(")")});
    };
    std::optional<Picture> over;
    std::optional<Picture> under;
    if (sup) {
        over = written(*sup, "^");
    }
    if (sub) {
        under = written(*sub, "_");
    }
    if (base.rows.size() == 1) {  // the subscript first, as in xᵢ²
        std::vector<Picture> parts{std::move(base)};
        for (std::optional<Picture>* script : {&under, &over}) {
            if (*script) {
                parts.push_back(std::move(**script));
            }
        }
        return beside(parts);
    }
    // Beside a taller base, the superscript goes by its top row and the subscript by its
    // bottom row, both in one column.
    const int top = -base.baseline;
    const int bottom = static_cast<int>(base.rows.size()) - 1 - base.baseline;
    const int width = std::max(over ? over->width : 0, under ? under->width : 0);
    Picture column = blank(width, bottom - top + 1, -top);
    for (auto [script, row] : {std::pair{&over, 0}, std::pair{&under, bottom - top}}) {
        if (*script) {
            widen(**script, width, Align::Left);
            column.rows[row] = std::move((*script)->rows[0]);
        }
    }
    return beside({std::move(base), std::move(column)});
}

// Labels centred over and under a base: limits of a large operator, \overset, a brace's label.
Picture Layout::stacked_labels(const Box& base, const Box* over, const Box* under,
                               Style style) const {
    Picture middle = draw(base, style);
    if (style.flat) {
        return attach(std::move(middle), script_picture(over, true), script_picture(under, false));
    }
    std::vector<Picture> parts;
    if (over != nullptr) {
        parts.push_back(draw(*over, script_style(style)));
    }
    parts.push_back(std::move(middle));
    if (under != nullptr) {
        parts.push_back(draw(*under, script_style(style)));
    }
    return stack(parts, over != nullptr ? 1 : 0);
}

}  // namespace formulary::typeset
