#pragma once

#include <string_view>

#include "typeset/Formula.h"

namespace formulary::tui {

using typeset::Charset;

// The characters the front end draws around content: rules, boxes, markers. An ASCII
// terminal gets plain stand-ins, so that every byte it is sent is ASCII.
struct Glyphs {
    std::string_view button;       // before a button's label
    std::string_view focus;        // in the gutter beside the focused item
    std::string_view column;       // between table columns
    std::string_view rule;         // one column of a horizontal rule
    std::string_view rule_cross;   // where a rule meets a column separator
    std::string_view dash;         // between a legend's symbol and its meaning
    std::string_view more_left;    // the bar strip has more to its left
    std::string_view more_right;   // and to its right
    std::string_view scroll_up;    // the page continues above the view
    std::string_view scroll_down;  // and below it
    std::string_view ellipsis;     // where text was cut
    std::string_view crumb;        // between the screens of a breadcrumb
    std::string_view favourite;    // a page the reader starred
    std::string_view chosen;       // the card, of a list of cards, that is shown
    std::string_view box_h, box_v, box_tl, box_tr, box_bl, box_br;
};

const Glyphs& glyphs_for(Charset charset);

}  // namespace formulary::tui
