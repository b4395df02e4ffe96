#include "tui/Glyphs.h"

namespace formulary::tui {

const Glyphs& glyphs_for(Charset charset) {
    static constexpr Glyphs unicode{
        .button = "▸ ",
        .focus = "▌",
        .column = " │ ",
        .rule = "─",
        .rule_cross = "─┼─",
        .dash = " — ",
        .more_left = "‹",
        .more_right = "›",
        .scroll_up = "▲",
        .scroll_down = "▼",
        .ellipsis = "…",
        .crumb = " › ",
        .favourite = "★",
        .chosen = "●",
        .box_h = "─",
        .box_v = "│",
        .box_tl = "┌",
        .box_tr = "┐",
        .box_bl = "└",
        .box_br = "┘",
    };
    static constexpr Glyphs ascii{
        .button = "> ",
        .focus = ">",
        .column = " | ",
        .rule = "-",
        .rule_cross = "-+-",
        .dash = " - ",
        .more_left = "<",
        .more_right = ">",
        .scroll_up = "^",
        .scroll_down = "v",
        .ellipsis = "...",
        .crumb = " > ",
        .favourite = "*",
        .chosen = "*",
        .box_h = "-",
        .box_v = "|",
        .box_tl = "+",
        .box_tr = "+",
        .box_bl = "+",
        .box_br = "+",
    };
    return charset == Charset::Unicode ? unicode : ascii;
}

}  // namespace formulary::tui
