#include <algorithm>

#include "typeset/LayoutEngine.h"

namespace formulary::typeset {

bool Layout::stacked(const Fraction& fraction, Style style) const {
    if (style.flat) {
        return false;
    }
    switch (fraction.style) {
        case FractionStyle::Auto:
            return style.level == Level::Display;
        case FractionStyle::Display:
        case FractionStyle::Continued:
            return true;
        case FractionStyle::Text:
            return false;
    }
    return false;
}

Picture Layout::fraction(const Fraction& f, Style style) const {
    const bool delimited = f.left != 0 || f.right != 0;
    if (!stacked(f, style)) {
        const Style part =
            with_level(style, style.level == Level::Script ? Level::Script : Level::Text);
        const std::string_view comma = style.level == Level::Script ? "," : ", ";
        Picture inner;
        if (f.bar) {  // reached for a fraction outside a row, or with delimiters of its own
            std::vector<Item> items;
            splice_fraction(f, style, 0, items);
            inner = join(items, gaps(items, style), 0, items.size());  // nothing multiplies
        } else if (f.left == '(' && f.right == ')') {                  // a binomial coefficient
            return beside({text_line("C("), draw(*f.numerator, part), text_line(std::string(comma)),
                           draw(*f.denominator, part), text_line(")")});
        } else {
            inner = beside({draw(*f.numerator, part),
                            text_line(style.level == Level::Script ? ";" : "; "),
                            draw(*f.denominator, part)});
        }
        return delimited ? bracketed(std::move(inner), f.left, f.right, false) : inner;
    }
    const Level inner = f.style == FractionStyle::Continued ? Level::Display : Level::Text;
    Picture numerator = draw(*f.numerator, with_level(style, inner));
    Picture denominator = draw(*f.denominator, with_level(style, inner));
    const int width = std::max({numerator.width, denominator.width, 1});
    Picture bar = f.bar ? text_line(repeat(pick("─", "-"), width)) : blank(width);
    Picture out = stack({numerator, bar, denominator}, 1);
    return delimited ? bracketed(std::move(out), f.left, f.right, true) : out;
}

}  // namespace formulary::typeset
