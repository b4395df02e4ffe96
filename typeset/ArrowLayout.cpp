#include <algorithm>

#include "typeset/LayoutEngine.h"

namespace formulary::typeset {

Picture Layout::arrow(const Arrow& a, Style style) const {
    struct Form {
        std::string_view head_left, shaft, head_right, flat;
    };
    const bool u = !ascii_;
    Form form;
    switch (a.kind) {
        case ArrowKind::Right:
            form = {"", u ? "─" : "-", u ? "→" : ">", u ? "→" : "->"};
            break;
        case ArrowKind::Left:
            form = {u ? "←" : "<", u ? "─" : "-", "", u ? "←" : "<-"};
            break;
        case ArrowKind::LeftRight:
            form = {u ? "←" : "<", u ? "─" : "-", u ? "→" : ">", u ? "↔" : "<->"};
            break;
        case ArrowKind::DoubleRight:
            form = {"", u ? "═" : "=", u ? "⇒" : ">", u ? "⇒" : "=>"};
            break;
        case ArrowKind::DoubleLeft:
            form = {u ? "⇐" : "<", u ? "═" : "=", "", u ? "⇐" : "<="};
            break;
        case ArrowKind::DoubleLeftRight:
            form = {u ? "⇐" : "<", u ? "═" : "=", u ? "⇒" : ">", u ? "⇔" : "<=>"};
            break;
        case ArrowKind::Harpoons:
            form = {"", u ? "─" : "-", "", u ? "⇌" : "<=>"};
            break;
        case ArrowKind::MapsTo:
            form = {u ? "├" : "|", u ? "─" : "-", u ? "→" : ">", u ? "↦" : "|->"};
            break;
        case ArrowKind::Equals:
            form = {"", u ? "═" : "=", "", "="};
            break;
    }
    if (style.flat) {
        return attach(text_line(std::string(form.flat)), script_picture(a.over.get(), true),
                      script_picture(a.under.get(), false));
    }
    Picture over = a.over ? draw(*a.over, script_style(style)) : blank(0);
    Picture under = a.under ? draw(*a.under, script_style(style)) : blank(0);
    const int length = std::max({over.width, under.width}) + 2;
    std::vector<Picture> parts{over};
    if (a.kind == ArrowKind::Harpoons) {
        parts.push_back(text_line(concat({repeat(form.shaft, length - 1), pick("⇀", ">")})));
        parts.push_back(text_line(concat({pick("↽", "<"), repeat(form.shaft, length - 1)})));
    } else {
        const int heads = (form.head_left.empty() ? 0 : 1) + (form.head_right.empty() ? 0 : 1);
        parts.push_back(text_line(
            concat({form.head_left, repeat(form.shaft, length - heads), form.head_right})));
    }
    if (a.under) {
        parts.push_back(under);
    }
    return stack(parts, 1);
}

Picture Layout::framed(const Framed& f, Style style) const {
    Picture content = draw(*f.content, style);
    if (style.flat) {
        return beside({text_line("["), content, text_line("]")});
    }
    const std::string_view side = pick("│", "|");
    const std::string edge = repeat(pick("─", "-"), content.width + 2);
    Picture out;
    out.rows.push_back(concat({pick("┌", "+"), edge, pick("┐", "+")}));
    for (const std::string& row : content.rows) {
        out.rows.push_back(concat({side, " ", row, " ", side}));
    }
    out.rows.push_back(concat({pick("└", "+"), edge, pick("┘", "+")}));
    out.baseline = content.baseline + 1;
    out.width = content.width + 4;
    return out;
}

}  // namespace formulary::typeset
