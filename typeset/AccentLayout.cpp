#include "typeset/Accents.h"
#include "typeset/BoxTraits.h"
#include "typeset/LayoutEngine.h"
#include "typeset/TextWidth.h"
#include "typeset/Utf8.h"

namespace formulary::typeset {

namespace {

// Every character of a row with a combining mark after it, as one line draws an accent
// over several characters and as a stroke goes through all it cancels.
std::string marked(const std::string& text, char32_t combining) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint cp = decode_utf8(text, at);
        out.append(text, at, cp.length);
        at += cp.length;
        if (cp.value != ' ' && codepoint_width(cp.value) == 1) {
            append_utf8(out, combining);
        }
    }
    return out;
}

}  // namespace

Picture Layout::accent(const Accent& a, Style style) const {
    const AccentForm form = accent_form(a.kind);
    if (style.flat || form.overlay) {
        Picture base = draw(*a.base, style);
        if (form.name.empty()) {
            return base;
        }
        if (ascii_) {
            return beside({text_line(concat({form.name, "("})), base, text_line(")")});
        }
        for (std::string& row : base.rows) {
            row = marked(row, form.combining);
        }
        return base;
    }
    if (const auto single = single_character(*a.base); single && form.combines_in_2d && !ascii_) {
        std::string text = std::move(*single);
        append_utf8(text, form.combining);
        return text_line(std::move(text));
    }
    Picture base = draw(*a.base, style);
    Picture mark = text_line(accent_mark(a.kind, base.width, charset_));
    if (form.under) {
        return stack({std::move(base), std::move(mark)}, 0);
    }
    return stack({std::move(mark), std::move(base)}, 1);
}

// Unicode draws bold letters with its bold alphabets (each glyph knows its font); ASCII has
// none and names the bold part once, as it names an accent: bold(v).
Picture Layout::bold(const Bold& b, Style style) const {
    Picture content = draw(*b.content, style);
    if (!ascii_) {
        return content;
    }
    return beside({text_line("bold("), std::move(content), text_line(")")});
}

}  // namespace formulary::typeset
