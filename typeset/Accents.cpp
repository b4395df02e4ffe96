#include "typeset/Accents.h"

#include <algorithm>

#include "typeset/Canvas.h"

namespace formulary::typeset {

AccentForm accent_form(AccentKind kind) {
    switch (kind) {
        case AccentKind::Hat:
            return {0x0302, true, false, "hat"};
        case AccentKind::Check:
            return {0x030C, true, false, "check"};
        case AccentKind::Tilde:
            return {0x0303, true, false, "tilde"};
        case AccentKind::Acute:
            return {0x0301, true, false, "acute"};
        case AccentKind::Grave:
            return {0x0300, true, false, "grave"};
        case AccentKind::Dot:
            return {0x0307, true, false, "dot"};
        case AccentKind::Ddot:
            return {0x0308, true, false, "ddot"};
        case AccentKind::Dddot:
            return {0x20DB, true, false, "dddot"};
        case AccentKind::Ddddot:
            return {0x20DC, true, false, "ddddot"};
        case AccentKind::Breve:
            return {0x0306, true, false, "breve"};
        case AccentKind::Ring:
            return {0x030A, true, false, "ring"};
        case AccentKind::Bar:
            return {0x0304, true, false, "bar"};
        // A combining overline joins its neighbours into one line, as a conjugate or a
        // repeating decimal's bar must: z̅₁z̅₂, 0.1̅4̅2̅.
        case AccentKind::Overline:
            return {0x0305, true, false, "bar"};
        case AccentKind::Underline:
            return {0x0332, true, true, "underline"};
        case AccentKind::UnderTilde:
            return {0x0330, true, true, "utilde"};
        case AccentKind::UnderRightArrow:
            return {0x20EF, false, true, "underrightarrow"};
        case AccentKind::UnderLeftArrow:
            return {0x20EE, false, true, "underleftarrow"};
        case AccentKind::UnderLeftRightArrow:
            return {0x034D, false, true, "underleftrightarrow"};
        case AccentKind::Cancel:
            return {0x0338, true, false, "cancel", true};
        case AccentKind::StrikeOut:
            return {0x0336, true, false, "sout", true};
        // Combining arrows are drawn too faintly by most terminals to stand on their own:
        // a drawing puts an arrow on the row above.
        case AccentKind::Vec:
        case AccentKind::OverRightArrow:
            return {0x20D7, false, false, "vec"};
        case AccentKind::OverLeftArrow:
            return {0x20D6, false, false, "overleftarrow"};
        case AccentKind::OverLeftRightArrow:
            return {0x20E1, false, false, "overleftrightarrow"};
        case AccentKind::Overbrace:
            return {0, false, false, ""};
        case AccentKind::Underbrace:
            return {0, false, true, ""};
    }
    return {0, false, false, ""};
}

std::string accent_mark(AccentKind kind, int width, Charset charset) {
    const bool ascii = charset == Charset::Ascii;
    const auto pick = [&](std::string_view unicode, std::string_view plain) {
        return ascii ? plain : unicode;
    };
    const int w = std::max(width, 1);
    switch (kind) {
        case AccentKind::Hat:
            return std::string(pick("ˆ", "^"));
        case AccentKind::Check:
            return std::string(pick("ˇ", "v"));
        case AccentKind::Tilde:
            return std::string(pick("˜", "~"));
        case AccentKind::Acute:
            return std::string(pick("´", "'"));
        case AccentKind::Grave:
            return "`";
        case AccentKind::Dot:
            return std::string(pick("˙", "."));
        case AccentKind::Ddot:
            return std::string(pick("¨", ".."));
        case AccentKind::Dddot:
            return std::string(pick("⋯", "..."));
        case AccentKind::Ddddot:
            return std::string(pick("⋯.", "...."));
        case AccentKind::Breve:
            return std::string(pick("˘", "u"));
        case AccentKind::Ring:
            return std::string(pick("˚", "o"));
        case AccentKind::Bar:
        case AccentKind::Overline:
            return repeat("_", w);  // at the foot of its row: on the base
        case AccentKind::Underline:
            return repeat(pick("‾", "-"), w);
        case AccentKind::UnderTilde:
            return std::string(pick("˜", "~"));
        case AccentKind::Cancel:
        case AccentKind::StrikeOut:
            return {};  // drawn through the characters, not beside them
        case AccentKind::UnderRightArrow:
            return accent_mark(AccentKind::OverRightArrow, width, charset);
        case AccentKind::UnderLeftArrow:
            return accent_mark(AccentKind::OverLeftArrow, width, charset);
        case AccentKind::UnderLeftRightArrow:
            return accent_mark(AccentKind::OverLeftRightArrow, width, charset);
        case AccentKind::Vec:
        case AccentKind::OverRightArrow:
            return concat({repeat(pick("─", "-"), std::max(w - 1, ascii ? 1 : 0)), pick("→", ">")});
        case AccentKind::OverLeftArrow:
            return concat({pick("←", "<"), repeat(pick("─", "-"), std::max(w - 1, ascii ? 1 : 0))});
        case AccentKind::OverLeftRightArrow:
            if (w < 2 && !ascii) {
                return "↔";
            }
            return concat(
                {pick("←", "<"), repeat(pick("─", "-"), std::max(w - 2, 0)), pick("→", ">")});
        case AccentKind::Overbrace:
        case AccentKind::Underbrace: {
            const bool over = kind == AccentKind::Overbrace;
            const std::string_view line = pick("─", over ? "-" : "_");
            if (w < 3) {
                return repeat(line, w);
            }
            const int left = (w - 3) / 2;
            return concat({over ? pick("╭", "/") : pick("╰", "\\"), repeat(line, left),
                           over ? pick("┴", "^") : pick("┬", "v"), repeat(line, w - 3 - left),
                           over ? pick("╮", "\\") : pick("╯", "/")});
        }
    }
    return {};
}

}  // namespace formulary::typeset
